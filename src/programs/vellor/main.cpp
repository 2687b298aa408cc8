#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/EseguiConModulo.h"
#include "vellor/TDmVellor.h"

#include <QApplication>

namespace {

constexpr int argomentoAiuto = 12;

// The advances come from the archive and, when it is configured, from the
// historical archive.
orvane::RequisitiArchivio requisiti()
{
    using orvane::Location;
    return { { Location::Archive, Location::Local, Location::Historical }, true };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::AvvioProgramma avvio(QStringLiteral("Vellor"), orvane::ControlliSuite::MenuEGuardia, requisiti());
    if (!avvio.avvia())
        return avvio.codiceUscita();

    return orvane::eseguiConModulo<orvane::TDmVellor>(avvio, argomentoAiuto);
}
