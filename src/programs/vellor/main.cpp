/*
 * Passes Vellor's title, checks and requirements to start-up, then its module and form types to
 * the shared template.
 */
#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/EseguiConModulo.h"
#include "programs/avvio/RequisitiProgrammi.h"
#include "suite/TraduzioniQt.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmVellor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Qt requires this object before any widget is created, so it comes first.
    QApplication app(argc, argv);
    orvane::installaTraduzioniQt(app);
    orvane::AvvioProgramma avvio(
        QStringLiteral("Vellor"), orvane::ControlliSuite::MenuEGuardia, orvane::RequisitiVellor());
    if (!avvio.avvia())
        return avvio.codiceUscita();

    return orvane::eseguiConSchermo<orvane::TDmVellor, orvane::TFrmVellor>(avvio);
}
