#pragma once

#include "archive/StorageError.h"
#include "fields/FinestraPrincipale.h"
#include "ledger/AggancioCoge.h"
#include "posting/ModuloDatiCassa.h"
#include "programs/avvio/AvvioProgramma.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <type_traits>

namespace orvane {

// After a successful start: creates the program's data module, then its main
// window with crea(module), shows the window and runs the event loop. A
// storage failure while building them is a start-up error and no window is
// shown. A cash-desk program's module posts each booked agent amount to the
// general ledger through the ledger dialog, and first offers again those
// that a crash left pending. When the program ends the window
// goes first, then the data module, which deletes the work tables it created.
template <typename Modulo, typename CreaFinestra> int eseguiConFinestra(const AvvioProgramma& avvio, CreaFinestra crea)
{
    AggancioCoge aggancio(avvio.session());
    std::unique_ptr<Modulo> modulo;
    std::unique_ptr<FinestraPrincipale> finestra;
    try {
        modulo = std::make_unique<Modulo>(avvio.session());
        if constexpr (std::is_base_of_v<ModuloDatiCassa, Modulo>)
            modulo->collegaAggancio(&aggancio);
        finestra = crea(*modulo);
    } catch (const StorageError& errore) {
        ErroreApertura(errore.message());
        return AvvioProgramma::uscitaErrore;
    }
    finestra->show();
    // The ledger postings a crash left pending, before a new registration.
    if constexpr (std::is_base_of_v<ModuloDatiCassa, Modulo>)
        QTimer::singleShot(0, finestra.get(), [&modulo] { modulo->RiprendiAgganciInSospeso(); });
    return QApplication::exec();
}

// The program's main screen, built over its data module and the agency's values.
template <typename Modulo, typename Schermo> int eseguiConSchermo(const AvvioProgramma& avvio)
{
    return eseguiConFinestra<Modulo>(
        avvio, [&avvio](Modulo& modulo) { return std::make_unique<Schermo>(modulo, avvio.agenzia()); });
}

} // namespace orvane
