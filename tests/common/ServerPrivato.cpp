/*
 * Drives a PostgreSQL server in a randomly numbered folder under /tmp through a script, and points
 * the socket environment variable at it from a successful start until destruction.
 */
#include "ServerPrivato.h"

#include <QProcess>
#include <QRandomGenerator>

namespace orvane::test {

namespace {

const char* const variabileSocket = "ORVANE_PG_SOCKET";

} // namespace

ServerPrivato::ServerPrivato()
    : m_cartella(QStringLiteral("/tmp/orvane-pg-privato-%1").arg(QRandomGenerator::global()->generate()))
    , m_socketPrecedente(qgetenv(variabileSocket))
{
    // After a failed start the variable keeps its earlier value, and errore() holds the script's
    // output.
    if (esegui(QStringLiteral("start")))
        qputenv(variabileSocket, m_cartella.toUtf8());
}

ServerPrivato::~ServerPrivato()
{
    qputenv(variabileSocket, m_socketPrecedente);
    esegui(QStringLiteral("stop"));
    QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), m_cartella });
}

bool ServerPrivato::riavvia()
{
    return esegui(QStringLiteral("restart"));
}

bool ServerPrivato::esegui(const QString& azione)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(ORVANE_PGCLUSTER), { azione, m_cartella });
    // A timeout after 120 seconds, a crash and a nonzero exit code all count as failure.
    const bool riuscito = script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit
        && script.exitCode() == 0;
    // A later success does not clear an earlier error.
    if (!riuscito)
        m_errore = QStringLiteral("pgcluster.sh %1 %2: %3").arg(azione, m_cartella, QString::fromUtf8(script.readAll()));
    return riuscito;
}

} // namespace orvane::test
