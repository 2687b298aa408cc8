/*
 * Builds the throwaway archive a test works on, and finds the PostgreSQL server it may run
 * against. The constructor first points the configuration folders into its temporary folder, then
 * fills the alias map, and last opens a session from that map to create the tables. otherSession()
 * reads the same map, so later sessions reach the same data. The static functions look the server
 * up again on each call through ORVANE_PG_SOCKET.
 */
#include "TestArchive.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"

#include <QDir>
#include <QRandomGenerator>

namespace orvane::test {

QString engineName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

namespace {

const QString socketPrefix = QStringLiteral(".s.PGSQL.");

// The server's socket in the folder, whatever port it was started with.
QString socketFile(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // Sockets only: the server's lock file beside it is a plain file.
    return QDir(folder)
        .entryList({ socketPrefix + QLatin1Char('*') }, QDir::System | QDir::Hidden, QDir::Name)
        .value(0);
}

} // namespace

QString TestArchive::postgresSocket()
{
    // A folder without a socket counts as no server, so the result is empty and not the folder's
    // name.
    const QString folder = qEnvironmentVariable("ORVANE_PG_SOCKET");
    return socketFile(folder).isEmpty() ? QString() : folder;
}

QString TestArchive::postgresPort()
{
    // The port is what follows the prefix: ".s.PGSQL.5433" gives "5433". With no socket the name
    // is empty, and so is the port.
    return socketFile(qEnvironmentVariable("ORVANE_PG_SOCKET")).mid(socketPrefix.size());
}

QString TestArchive::postgresUnavailable()
{
    const QString folder = qEnvironmentVariable("ORVANE_PG_SOCKET");
    if (folder.isEmpty())
        return QStringLiteral("PostgreSQL di prova: ORVANE_PG_SOCKET non indica la cartella del suo socket");
    if (postgresSocket().isEmpty())
        return QStringLiteral("PostgreSQL di prova: nessun socket %1* nella cartella %2 (server non avviato)")
            .arg(socketPrefix, folder);
    return {};
}

AliasParams TestArchive::postgresParams(const QString& schema)
{
    return { { QStringLiteral("DRIVER"), QStringLiteral("POSTGRES") }, { QStringLiteral("HOST"), postgresSocket() },
        { QStringLiteral("PORT"), postgresPort() }, { QStringLiteral("DATABASE"), QStringLiteral("postgres") },
        { QStringLiteral("USER"), QStringLiteral("postgres") }, { QStringLiteral("SCHEMA"), schema } };
}

TestArchive::TestArchive(Engine engine, bool withHistorical)
    : m_engine(engine)
{
    // These variables belong to the whole process: programs started later inherit them, and a
    // second TestArchive points them to its own folder.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (m_dir.path() + QStringLiteral("/etc")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    // A random number keeps the schemas of separate runs on one server apart.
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
            m_aliases.insert(alias, postgresParams(m_schemaPrefix + QLatin1Char('_') + alias));
        }
    }
    // The alias map must be complete here, since otherSession() copies it into the session.
    // Creation is switched on only around createMissingTables().
    m_session = otherSession();
    m_session->setCreateMissing(true);
    createMissingTables(*m_session);
    m_session->setCreateMissing(false);
}

// Members go in reverse order of declaration, so the session is destroyed before the temporary
// folder is removed.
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
    // An alias that was not set up, such as the historical one when left out, gives empty
    // parameters.
    return m_aliases.value(alias);
}

} // namespace orvane::test
