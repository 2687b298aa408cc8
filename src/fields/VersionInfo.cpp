/*
 * Builds the version information from what the program has told Qt about itself, so the
 * application's version and names must be set before it is asked for. The flags stay empty.
 */
#include "fields/VersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace orvane {

namespace {

// Italian, Unicode.
constexpr const char* italianUnicode = "041004B0";

} // namespace

std::optional<VersionInfo> VersionInfo::ofApplication()
{
    const QString version = QCoreApplication::applicationVersion();
    // Without a version there is no information at all, even when the names are set.
    if (version.isEmpty())
        return std::nullopt;
    VersionInfo info;
    info.translation = QString::fromLatin1(italianUnicode);
    info.values.insert(QStringLiteral("FileVersion"), version);
    info.values.insert(QStringLiteral("ProductVersion"), version);
    // Qt gives the application name here when no display name was set.
    info.values.insert(QStringLiteral("ProductName"), QGuiApplication::applicationDisplayName());
    info.values.insert(QStringLiteral("InternalName"), QCoreApplication::applicationName());
    info.values.insert(QStringLiteral("CompanyName"), QCoreApplication::organizationName());
    info.values.insert(
        QStringLiteral("OriginalFilename"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    return info;
}

} // namespace orvane
