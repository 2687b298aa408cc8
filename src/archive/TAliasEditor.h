#pragma once

#include "Session.h"

#include <QStringList>

namespace orvane {

// Reads alias definitions from the session's alias context, consulting only
// the sources named by ConfigMode (by default the persistent configuration).
class TAliasEditor {
public:
    explicit TAliasEditor(Session& session);

    ConfigMode configMode() const { return m_configMode; }
    void setConfigMode(ConfigMode mode) { m_configMode = mode; }

    // Fills the list with the alias's parameters as NAME=value lines; an
    // unknown alias raises the storage error.
    void ReadAliasParams(const QString& alias, QStringList& list) const;
    // The alias's PATH parameter, "" when it has none.
    QString AliasPath(const QString& alias) const;
    bool AliasExists(const QString& alias) const;

private:
    std::optional<AliasParams> lookup(const QString& alias) const;

    Session& m_session;
    ConfigMode m_configMode = AliasSource::Persistent;
};

} // namespace orvane
