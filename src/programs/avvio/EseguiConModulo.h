#pragma once

#include "archive/StorageError.h"
#include "fields/FinestraPrincipale.h"
#include "programs/avvio/AvvioProgramma.h"
#include "suite/Messaggi.h"

#include <QApplication>

#include <memory>

namespace orvane {

// After a successful start: creates the program's data module, then its main
// window, shows the window and runs the event loop. A storage failure while
// building them is a start-up error and no window is shown. When the program
// ends the window goes first, then the data module, which deletes the work
// tables it created.
template <typename Modulo> int eseguiConModulo(const AvvioProgramma& avvio, int argomentoAiuto)
{
    std::unique_ptr<Modulo> modulo;
    std::unique_ptr<FinestraPrincipale> finestra;
    try {
        modulo = std::make_unique<Modulo>(avvio.session());
        finestra = std::make_unique<FinestraPrincipale>(avvio.titolo(), argomentoAiuto, avvio.agenzia());
    } catch (const StorageError& errore) {
        ErroreApertura(errore.message());
        return AvvioProgramma::uscitaErrore;
    }
    finestra->show();
    return QApplication::exec();
}

} // namespace orvane
