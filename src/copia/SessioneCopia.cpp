/*
 * Builds sessions whose aliases come from the caller: both public functions take a fresh session
 * from one helper, add aliases and hand over ownership.
 */
#include "SessioneCopia.h"

#include "archive/Session.h"

namespace orvane {

namespace {

std::unique_ptr<Session> sessioneSenzaAlias()
{
    auto session = std::make_unique<Session>(ArchiveConfiguration());
    // Set here so that it is in force before either caller adds an alias.
    session->setConfigMode(AliasSource::Session);
    return session;
}

} // namespace

std::unique_ptr<Session> sessioneDellAlias(const QString& alias, const AliasParams& parametri)
{
    std::unique_ptr<Session> session = sessioneSenzaAlias();
    session->addSessionAlias(alias, parametri);
    return session;
}

std::unique_ptr<Session> sessioneCopia(const QList<QPair<QString, QString>>& archivi)
{
    std::unique_ptr<Session> session = sessioneSenzaAlias();
    // An empty list returns a session with no alias added; the pair ("A", "/x") adds alias A with
    // PATH "/x".
    for (const auto& [alias, cartella] : archivi)
        session->addSessionAlias(
            alias, { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") }, { QStringLiteral("PATH"), cartella } });
    return session;
}

} // namespace orvane
