#include "TestArchive.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace orvane::test {

QString engineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

QString TestArchive::postgresSocket()
{
    const QString socket = qEnvironmentVariable("ORVANE_PG_SOCKET");
    return QFileInfo::exists(socket + QStringLiteral("/.s.PGSQL.5432")) ? socket : QString();
}

TestArchive::TestArchive(Engine engine, bool withHistorical)
    : m_engine(engine)
{
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (m_dir.path() + QStringLiteral("/etc")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    m_schemaPrefix = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate());

    QStringList aliases { aliasTelmar, aliasTelmarLocale };
    if (withHistorical)
        aliases.append(aliasTelmarStorico);
    for (const QString& alias : aliases) {
        if (engine == Engine::Sqlite) {
            m_aliases.insert(alias,
                { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
                    { QStringLiteral("PATH"), m_dir.path() + QLatin1Char('/') + alias } });
        } else {
            m_aliases.insert(alias,
                { { QStringLiteral("DRIVER"), QStringLiteral("POSTGRES") },
                    { QStringLiteral("HOST"), postgresSocket() },
                    { QStringLiteral("DATABASE"), QStringLiteral("postgres") },
                    { QStringLiteral("USER"), QStringLiteral("postgres") },
                    { QStringLiteral("SCHEMA"), m_schemaPrefix + QLatin1Char('_') + alias } });
        }
    }
    m_session = otherSession();
    m_session->setCreateMissing(true);
    createMissingTables(*m_session);
    m_session->setCreateMissing(false);
}

TestArchive::~TestArchive() = default;

std::unique_ptr<Session> TestArchive::otherSession() const
{
    auto session = std::make_unique<Session>(ArchiveConfiguration());
    for (auto alias = m_aliases.cbegin(); alias != m_aliases.cend(); ++alias)
        session->addSessionAlias(alias.key(), alias.value());
    return session;
}

AliasParams TestArchive::params(const QString& alias) const
{
    return m_aliases.value(alias);
}

} // namespace orvane::test
