#include "fields/FinestraPrincipale.h"
#include "programs/avvio/AvvioProgramma.h"

#include <QApplication>

namespace {

constexpr int argomentoAiuto = 20;

// The ledger rows are in the archive, the reason list among the work tables.
// The agency record only fills the status bar.
orvane::RequisitiArchivio requisiti()
{
    using orvane::Location;
    return { { Location::Archive, Location::Local }, false };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::AvvioProgramma avvio(QStringLiteral("Quenbo"), orvane::ControlliSuite::Nessuno, requisiti());
    if (!avvio.avvia())
        return avvio.codiceUscita();

    orvane::FinestraPrincipale finestra(avvio.titolo(), argomentoAiuto, avvio.agenzia());
    finestra.show();
    return QApplication::exec();
}
