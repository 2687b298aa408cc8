/*
 * Holds the connection parameters of each archive alias and moves them between memory and an INI
 * file. load() turns each group into a map with upper-case keys and files it either as an alias or
 * as a workstation section. Lookups and replacements go through findAliasName(), so names match
 * whatever their case yet keep the spelling they were stored with. Nothing reaches the disk until
 * save() is called, and save() replaces the file's whole content. Files that cannot be read or
 * written raise a StorageError of kind Configuration.
 */
#include "ArchiveConfiguration.h"

#include "StorageError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orvane {

namespace {

const QString relativeFile = QStringLiteral("orvane/archivi.ini");

// QMap tells keys apart by case, so this walks them all and returns the stored spelling: "TELMAR"
// finds "Telmar". The result is empty when nothing matches; if two keys differ only in case, the
// first in map order wins.
QString findAliasName(const QMap<QString, AliasParams>& aliases, const QString& alias)
{
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        if (it.key().compare(alias, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

bool isSection(const QString& group)
{
    return group.compare(ArchiveConfiguration::sezioneLettoreAssegni, Qt::CaseInsensitive) == 0;
}

} // namespace

const QString ArchiveConfiguration::sezioneLettoreAssegni = QStringLiteral("LettoreAssegni");

QString ArchiveConfiguration::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + relativeFile;
}

QString ArchiveConfiguration::locateFile()
{
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, relativeFile);
}

ArchiveConfiguration ArchiveConfiguration::load(const QString& filePath)
{
    // QSettings takes a missing file for an empty one without reporting an error, so readability
    // is tested first.
    if (!QFileInfo(filePath).isReadable())
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("Impossibile leggere il file di configurazione %1").arg(filePath));
    QSettings settings(filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("Il file di configurazione %1 non è valido").arg(filePath));

    ArchiveConfiguration configuration;
    configuration.m_filePath = filePath;
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        AliasParams params;
        // Keys are folded to upper case so that "driver" or "Driver" in the file still satisfies
        // the DRIVER lookup below.
        for (const QString& key : settings.childKeys())
            params.insert(key.toUpper(), settings.value(key).toString());
        settings.endGroup();
        // A group without a name (a key like "/DRIVER") could never be
        // found again by its alias name.
        if (group.isEmpty())
            throw StorageError(StorageError::Kind::Configuration,
                QStringLiteral("Il file di configurazione %1 contiene una sezione senza nome").arg(filePath));
        // Workstation sections are set aside before the DRIVER check, since they describe no
        // archive and would fail it.
        if (isSection(group)) {
            configuration.m_sections.insert(group, params);
            continue;
        }
        if (!params.contains(QStringLiteral("DRIVER")))
            throw StorageError(StorageError::Kind::Configuration,
                QStringLiteral("Il file di configurazione %1 non indica il DRIVER dell'alias %2").arg(filePath, group));
        configuration.m_aliases.insert(group, params);
    }
    return configuration;
}

// Only the absence of a file gives an empty configuration; a file that is found but cannot be read
// or is malformed still raises the error of load().
ArchiveConfiguration ArchiveConfiguration::loadInstalled()
{
    const QString found = locateFile();
    return found.isEmpty() ? ArchiveConfiguration() : load(found);
}

// Built in memory only: no folder or file is made here, and filePath() stays empty. The three
// aliases differ just in the last folder of PATH.
ArchiveConfiguration ArchiveConfiguration::defaultsForUser()
{
    const QString data
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvane");
    ArchiveConfiguration configuration;
    configuration.setAlias(QStringLiteral("Telmar"),
        { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
            { QStringLiteral("PATH"), data + QStringLiteral("/archivio") } });
    configuration.setAlias(QStringLiteral("TelmarLocale"),
        { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
            { QStringLiteral("PATH"), data + QStringLiteral("/locale") } });
    configuration.setAlias(QStringLiteral("TelmarStorico"),
        { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
            { QStringLiteral("PATH"), data + QStringLiteral("/storico") } });
    return configuration;
}

// Being const, it leaves filePath() as it was, even when writing to another path.
void ArchiveConfiguration::save(const QString& filePath) const
{
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        throw StorageError(
            StorageError::Kind::Configuration, QStringLiteral("Impossibile creare la cartella di %1").arg(filePath));
    QSettings settings(filePath, QSettings::IniFormat);
    // QSettings would otherwise merge with what the file already holds, and aliases no longer in
    // memory would survive in it.
    settings.clear();
    for (const QMap<QString, AliasParams>* groups : { &m_aliases, &m_sections }) {
        for (auto group = groups->cbegin(); group != groups->cend(); ++group) {
            settings.beginGroup(group.key());
            for (auto param = group->cbegin(); param != group->cend(); ++param)
                settings.setValue(param.key(), param.value());
            settings.endGroup();
        }
    }
    // Forces the write now, so that a failure shows in status() here; left to the destructor it
    // would go unnoticed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("Impossibile scrivere il file di configurazione %1").arg(filePath));
}

QStringList ArchiveConfiguration::aliasNames() const
{
    return m_aliases.keys();
}

bool ArchiveConfiguration::hasAlias(const QString& alias) const
{
    return !findAliasName(m_aliases, alias).isEmpty();
}

// An unknown alias gives an empty map, not an error; hasAlias() tells whether the alias exists.
AliasParams ArchiveConfiguration::params(const QString& alias) const
{
    return m_aliases.value(findAliasName(m_aliases, alias));
}

AliasParams ArchiveConfiguration::section(const QString& name) const
{
    return m_sections.value(findAliasName(m_sections, name));
}

void ArchiveConfiguration::setSection(const QString& name, const AliasParams& values)
{
    // The old entry goes under its stored spelling first; a plain insert would leave two sections
    // when the names differ only in case.
    m_sections.remove(findAliasName(m_sections, name));
    m_sections.insert(name, values);
}

// Replaces the whole parameter set, it does not merge. Setting "TELMAR" over "Telmar" leaves one
// entry, now spelled "TELMAR".
void ArchiveConfiguration::setAlias(const QString& alias, const AliasParams& params)
{
    const QString existing = findAliasName(m_aliases, alias);
    m_aliases.remove(existing);
    m_aliases.insert(alias, params);
}

} // namespace orvane
