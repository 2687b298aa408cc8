/*
 * Runs start-up for Rastin and, if it succeeds, hands its data module and form types to the shared
 * template.
 */
#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/EseguiConModulo.h"
#include "programs/avvio/RequisitiProgrammi.h"
#include "rastin/TDmRendiconti.h"
#include "rastin/TFrmRastin.h"
#include "suite/TraduzioniQt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::installaTraduzioniQt(app);
    orvane::AvvioProgramma avvio(
        QStringLiteral("Rastin"), orvane::ControlliSuite::MenuEGuardia, orvane::RequisitiRastin());
    // A failed start returns avvio's own code before eseguiConSchermo is reached.
    if (!avvio.avvia())
        return avvio.codiceUscita();

    return orvane::eseguiConSchermo<orvane::TDmRendiconti, orvane::TFrmRastin>(avvio);
}
