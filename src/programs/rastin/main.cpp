#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/EseguiConModulo.h"
#include "rastin/TDmRendiconti.h"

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

    return orvane::eseguiConModulo<orvane::TDmRendiconti>(avvio, argomentoAiuto);
}
