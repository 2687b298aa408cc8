/*
 * Resolves aliases to Database objects and keeps them for the life of the session. An alias is
 * looked up among the session's own definitions and the persistent configuration, a driver is made
 * from its parameters, and the driver's connection key decides whether an open Database is shared
 * or a new one created. Both maps hold shared pointers, so several aliases can lead to one
 * Database.
 */
#include "Session.h"

#include "Database.h"
#include "SqlDriver.h"
#include "StorageError.h"

#include <QAtomicInt>

namespace orvane {

namespace {

QString nextSessionId()
{
    // Qt's connection names are global to the process, so sessions need distinct prefixes: the
    // second connection of the first session is "orvane-0-1".
    static QAtomicInt counter;
    return QStringLiteral("orvane-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Session::Session(ArchiveConfiguration persistent)
    : m_persistent(std::move(persistent))
    , m_id(nextSessionId())
{
}

Session::~Session()
{
    m_byAlias.clear();
    m_byConnection.clear();
}

void Session::addSessionAlias(const QString& alias, const AliasParams& params)
{
    m_sessionAliases.insert(alias.toLower(), params);
    // Forgets the alias's resolved Database so that the next database() call uses the new
    // parameters; the Database itself stays in m_byConnection.
    m_byAlias.erase(alias);
}

std::optional<AliasParams> Session::findAlias(const QString& alias) const
{
    return findAliasIn(alias, m_configMode);
}

std::optional<AliasParams> Session::findAliasIn(const QString& alias, ConfigMode mode) const
{
    // Tested first, so a session alias hides a persistent one of the same name.
    if (mode.testFlag(AliasSource::Session) && m_sessionAliases.contains(alias.toLower()))
        return m_sessionAliases.value(alias.toLower());
    if (mode.testFlag(AliasSource::Persistent) && m_persistent.hasAlias(alias))
        return m_persistent.params(alias);
    return std::nullopt;
}

std::unique_ptr<SqlDriver> Session::driverFor(const QString& alias) const
{
    // Every source is consulted when a connection is opened.
    const std::optional<AliasParams> params
        = findAliasIn(alias, ConfigMode(AliasSource::Persistent) | AliasSource::Session);
    if (!params)
        throw StorageError(StorageError::Kind::UnknownAlias,
            QStringLiteral("Alias sconosciuto: %1 (non definito nella configurazione degli archivi)").arg(alias));
    return SqlDriver::forAlias(alias, *params);
}

Database& Session::database(const QString& alias)
{
    if (auto found = m_byAlias.find(alias); found != m_byAlias.end())
        return *found->second;

    std::unique_ptr<SqlDriver> driver = driverFor(alias);
    // Read before the driver is moved into a new Database below.
    const QString connectionKey = driver->connectionKey();
    std::shared_ptr<Database> database = m_byConnection.value(connectionKey);
    if (database) {
        driver->joinConnection(database->connection());
    } else {
        const QString name = QStringLiteral("%1-%2").arg(m_id).arg(m_byConnection.size());
        database = std::make_shared<Database>(name, std::move(driver), m_createMissing);
        // Recorded only once construction has succeeded; if it throws, neither map changes and a
        // later call tries again.
        m_byConnection.insert(connectionKey, database);
    }
    m_byAlias.emplace(alias, database);
    return *database;
}

void Session::checkLocation(const QString& alias) const
{
    // An alias already resolved to a Database is not checked again.
    if (m_byAlias.count(alias) == 0)
        driverFor(alias)->checkLocation(m_createMissing);
}

} // namespace orvane
