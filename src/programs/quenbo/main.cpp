/*
 * Starts the ledger maintenance program, then runs its window over its data module if start-up
 * succeeds.
 */
#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/EseguiConModulo.h"
#include "programs/avvio/RequisitiProgrammi.h"
#include "quenbo/TDmQuenbo.h"
#include "quenbo/TFrmQuenbo.h"
#include "suite/TraduzioniQt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::installaTraduzioniQt(app);
    // Nessuno is passed here, where Rastin and Vellor give the same constructor MenuEGuardia.
    orvane::AvvioProgramma avvio(QStringLiteral("Quenbo"), orvane::ControlliSuite::Nessuno, orvane::RequisitiQuenbo());
    if (!avvio.avvia())
        return avvio.codiceUscita();
    return orvane::eseguiConSchermo<orvane::TDmQuenbo, orvane::TFrmQuenbo>(avvio);
}
