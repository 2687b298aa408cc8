#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvane {

// Parameters of one alias, keyed by upper-case name (DRIVER, PATH, HOST...).
using AliasParams = QMap<QString, QString>;

// The persistent configuration of the archive locations: an INI file
// orvane/archivi.ini with one section per alias. It never holds a password.
// A few named sections are no alias but settings of the workstation kept in
// the same file (`sezioneLettoreAssegni`: the cheque reader's devices).
class ArchiveConfiguration {
public:
    // The cheque reader's port numbers mapped to devices: COM<n>=<device>.
    static const QString sezioneLettoreAssegni;

    ArchiveConfiguration() = default;

    // The file the current user writes: $XDG_CONFIG_HOME/orvane/archivi.ini.
    static QString userFilePath();
    // The first configuration file found in the XDG configuration folders,
    // user first; empty when there is none.
    static QString locateFile();
    // Reads a configuration file; a malformed file raises a storage error.
    static ArchiveConfiguration load(const QString& filePath);
    // The configuration found in the XDG folders, empty when there is none.
    static ArchiveConfiguration loadInstalled();
    // The configuration written on a machine that has none: the archive and
    // the work tables in folders under the user's data folder.
    static ArchiveConfiguration defaultsForUser();

    void save(const QString& filePath) const;

    QString filePath() const { return m_filePath; }
    bool isEmpty() const { return m_aliases.isEmpty(); }
    QStringList aliasNames() const;
    bool hasAlias(const QString& alias) const;
    AliasParams params(const QString& alias) const;
    void setAlias(const QString& alias, const AliasParams& params);
    // The keys (upper case) and values of a section that is no alias; empty
    // when the file has none.
    AliasParams section(const QString& name) const;
    void setSection(const QString& name, const AliasParams& values);

private:
    QString m_filePath;
    QMap<QString, AliasParams> m_aliases; // by alias name as written
    QMap<QString, AliasParams> m_sections; // the other sections, as written
};

} // namespace orvane
