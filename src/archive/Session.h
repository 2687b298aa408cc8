#pragma once

#include "ArchiveConfiguration.h"
#include "NameMap.h"

#include <QFlags>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace orvane {

class Database;
class SqlDriver;

// Where alias definitions are looked up: the persistent configuration file,
// the aliases defined for this session only, or both.
enum class AliasSource { Persistent = 0x1, Session = 0x2 };
Q_DECLARE_FLAGS(ConfigMode, AliasSource)
Q_DECLARE_OPERATORS_FOR_FLAGS(ConfigMode)

// The alias context of one program (or one test): the aliases it knows and
// the connections it has opened. Two sessions never share a connection, so
// two of them can work on one archive side by side, as two workstations do.
// Every table of a session must be destroyed before the session.
class Session {
public:
    explicit Session(ArchiveConfiguration persistent = ArchiveConfiguration::loadInstalled());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ArchiveConfiguration& persistentConfiguration() const { return m_persistent; }
    void addSessionAlias(const QString& alias, const AliasParams& params);

    // The alias sources that lookups consult; by default both.
    ConfigMode configMode() const { return m_configMode; }
    void setConfigMode(ConfigMode mode) { m_configMode = mode; }
    std::optional<AliasParams> findAlias(const QString& alias) const;

    // When set, opening an alias creates its folder, database file or schema
    // if missing. Only the administration tool does that.
    void setCreateMissing(bool create) { m_createMissing = create; }

    // The open connection of an alias; an undefined alias raises an error.
    Database& database(const QString& alias);
    // Checks, creating nothing, that the alias's location can be opened (or
    // made, when missing ones are created); raises the error that says why not.
    void checkLocation(const QString& alias) const;

private:
    std::optional<AliasParams> findAliasIn(const QString& alias, ConfigMode mode) const;
    std::unique_ptr<SqlDriver> driverFor(const QString& alias) const;

    ArchiveConfiguration m_persistent;
    QMap<QString, AliasParams> m_sessionAliases; // by lower-case name
    ConfigMode m_configMode = ConfigMode(AliasSource::Persistent) | AliasSource::Session;
    bool m_createMissing = false;
    QString m_id;
    NameMap<std::shared_ptr<Database>> m_byAlias;
    QMap<QString, std::shared_ptr<Database>> m_byConnection; // by driver connection key
};

} // namespace orvane
