#include "fields/FinestraPrincipale.h"
#include "programs/avvio/AvvioProgramma.h"
#include "programs/avvio/RequisitiProgrammi.h"

#include <QApplication>

namespace {

constexpr int argomentoAiuto = 20;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::AvvioProgramma avvio(QStringLiteral("Quenbo"), orvane::ControlliSuite::Nessuno, orvane::RequisitiQuenbo());
    if (!avvio.avvia())
        return avvio.codiceUscita();

    orvane::FinestraPrincipale finestra(avvio.titolo(), argomentoAiuto, avvio.agenzia());
    finestra.show();
    return QApplication::exec();
}
