#include "Session.h"

#include "Database.h"
#include "StorageError.h"

#include <QAtomicInt>

namespace orvane {

namespace {

QString nextSessionId()
{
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
    m_byAlias.remove(alias.toLower());
}

std::optional<AliasParams> Session::findAlias(const QString& alias) const
{
    if (m_configMode.testFlag(AliasSource::Session) && m_sessionAliases.contains(alias.toLower()))
        return m_sessionAliases.value(alias.toLower());
    if (m_configMode.testFlag(AliasSource::Persistent) && m_persistent.hasAlias(alias))
        return m_persistent.params(alias);
    return std::nullopt;
}

Database& Session::database(const QString& alias)
{
    const QString key = alias.toLower();
    if (auto found = m_byAlias.find(key); found != m_byAlias.end())
        return **found;

    const ConfigMode remembered = m_configMode;
    m_configMode = ConfigMode(AliasSource::Persistent) | AliasSource::Session;
    const std::optional<AliasParams> params = findAlias(alias);
    m_configMode = remembered;
    if (!params)
        throw StorageError(StorageError::Kind::UnknownAlias,
            QStringLiteral("Alias sconosciuto: %1 (non definito nella configurazione degli archivi)").arg(alias));

    std::unique_ptr<SqlDriver> driver = SqlDriver::forAlias(alias, *params);
    const QString connectionKey = driver->connectionKey();
    std::shared_ptr<Database> database = m_byConnection.value(connectionKey);
    if (!database) {
        const QString name = QStringLiteral("%1-%2").arg(m_id).arg(m_byConnection.size());
        database = std::make_shared<Database>(name, std::move(driver), m_createMissing);
        m_byConnection.insert(connectionKey, database);
    }
    m_byAlias.insert(key, database);
    return *database;
}

} // namespace orvane
