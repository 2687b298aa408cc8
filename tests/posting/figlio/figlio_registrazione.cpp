// A Vellor workstation in a process of its own, for the tests that kill it:
// it books the advances open in the archive named by the configuration and
// stops for good at the step named, after writing "FERMO" on its output.
//
//   figlio_registrazione <archivi.ini> <storico|aggancio>
#include "Postazione.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/Session.h"
#include "suite/RecordingMessages.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace orvane;
using namespace orvane::test;

namespace {

[[noreturn]] void fermati()
{
    std::printf("FERMO\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

// The ledger dialog, open when the process is killed.
class AggancioAperto : public AggancioContabile {
public:
    void EseguiAggancio(const AggancioDaEseguire&) override { fermati(); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 3)
        return 2;
    RecordingMessages messaggi;
    Session session(ArchiveConfiguration::load(argomenti.at(1)));
    PostazioneVellor vellor(session);
    AggancioAperto aggancio;
    vellor.schermo.aggancio = true;
    vellor.dm.collegaAggancio(&aggancio);
    if (argomenti.at(2) == QLatin1String("storico"))
        vellor.dm.TbTitoliStorico().setBeforePost([](Table&) { fermati(); });
    vellor.avvia();
    Table& anticipi = vellor.dm.TbVellor();
    double totale = 0;
    for (anticipi.first(); !anticipi.eof(); anticipi.next()) {
        anticipi.edit();
        anticipi.fieldByName(QStringLiteral("Esito")).setValue(QStringLiteral("S"));
        totale += anticipi.fieldByName(QStringLiteral("Premio")).asFloat();
        anticipi.post();
    }
    mettiInCassetto(vellor.dm, 0, totale, 0, 0);
    vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, totale, 0);
    std::fprintf(stderr, "figlio_registrazione: non fermato: %s\n", qPrintable(messaggi.texts().join('\n')));
    return 1;
}
