#include "archive/StorageError.h"
#include "fields/FinestraPrincipale.h"
#include "programs/avvio/AvvioProgramma.h"
#include "rastin/TDmRendiconti.h"
#include "suite/Messaggi.h"

#include <QApplication>

namespace {

constexpr int argomentoAiuto = 8;

orvane::RequisitiArchivio requisiti()
{
    using orvane::Location;
    return { { Location::Archive, Location::Local }, true };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::AvvioProgramma avvio(QStringLiteral("Rastin"), orvane::ControlliSuite::MenuEGuardia, requisiti());
    if (!avvio.avvia())
        return avvio.codiceUscita();

    // The window goes first when the program ends, then the data module,
    // which deletes the work tables it created.
    std::unique_ptr<orvane::TDmRendiconti> modulo;
    std::unique_ptr<orvane::FinestraPrincipale> finestra;
    try {
        modulo = std::make_unique<orvane::TDmRendiconti>(avvio.session());
        finestra = std::make_unique<orvane::FinestraPrincipale>(avvio.titolo(), argomentoAiuto, avvio.agenzia());
    } catch (const orvane::StorageError& errore) {
        orvane::ErroreApertura(errore.message());
        return orvane::AvvioProgramma::uscitaErrore;
    }
    finestra->show();
    return QApplication::exec();
}
