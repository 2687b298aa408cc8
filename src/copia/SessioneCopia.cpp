#include "SessioneCopia.h"

#include "archive/Session.h"

namespace orvane {

std::unique_ptr<Session> sessioneCopia(const QList<QPair<QString, QString>>& archivi)
{
    auto session = std::make_unique<Session>(ArchiveConfiguration());
    session->setConfigMode(AliasSource::Session);
    for (const auto& [alias, cartella] : archivi)
        session->addSessionAlias(
            alias, { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") }, { QStringLiteral("PATH"), cartella } });
    return session;
}

} // namespace orvane
