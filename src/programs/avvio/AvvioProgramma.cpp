#include "programs/avvio/AvvioProgramma.h"

#include "archive/Session.h"
#include "fields/RiduzioneAnnullata.h"
#include "suite/ControlliAvvio.h"
#include "suite/FileAiuto.h"
#include "suite/Messaggi.h"
#include "suite/PublishedTitle.h"

#include <QCoreApplication>
#include <QLocale>

namespace orvane {

AvvioProgramma::AvvioProgramma(QString titolo, ControlliSuite controlli, RequisitiArchivio requisiti)
    : m_titolo(std::move(titolo))
    , m_controlli(controlli)
    , m_requisiti(std::move(requisiti))
{
}

AvvioProgramma::~AvvioProgramma() = default;

bool AvvioProgramma::avvia()
{
    if (!suiteConsente() || !titoloPubblicato())
        return termina(uscitaRifiutata);
    impostaApplicazione();
    if (!archivioPronto())
        return termina(uscitaErrore);
    return true;
}

bool AvvioProgramma::termina(int codice)
{
    m_codiceUscita = codice;
    return false;
}

// Made before the program publishes its own title, so that it never finds itself.
bool AvvioProgramma::suiteConsente()
{
    return m_controlli == ControlliSuite::Nessuno || AvvioConsentito(m_titolo);
}

// For Vellor and Rastin a title that cannot be published (a copy started at
// the same instant, an unusable registry) refuses the start: the guard of the
// others would not see them. Quenbo, which no guard looks for, starts all the
// same; its title only shows the menu that it runs.
bool AvvioProgramma::titoloPubblicato()
{
    m_pubblicato = std::make_unique<PublishedTitle>(m_titolo);
    if (m_pubblicato->isPublished() || m_controlli == ControlliSuite::Nessuno)
        return true;
    ErroreApertura(m_pubblicato->errorString());
    return false;
}

void AvvioProgramma::impostaApplicazione()
{
    // The application name, not a display name: Qt would add a display name
    // to every window caption.
    QCoreApplication::setApplicationName(m_titolo);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_FILE_VERSION));
    ImpostaFileAiuto(QString::fromLatin1(fileAiutoSuite));
    RiduzioneAnnullata::installa();
    // A machine whose language was never set (the "C" locale) shows dates and
    // the clock in Italian, like every other text of the programs.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

bool AvvioProgramma::archivioPronto()
{
    m_session = SessioneInstallata();
    if (!m_session)
        return false;
    const std::optional<DatiAgenzia> agenzia = ArchivioPronto(*m_session, m_requisiti);
    if (!agenzia)
        return false;
    m_agenzia = *agenzia;
    return true;
}

} // namespace orvane
