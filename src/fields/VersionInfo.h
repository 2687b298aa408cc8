#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The version information of a program: named text values ("FileVersion",
// "ProductName"...) under one language and code page, and its build flags.
struct VersionInfo {
    // Language and code page, four hexadecimal digits each ("041004B0");
    // empty when the information has no translation table.
    QString translation;
    QMap<QString, QString> values;
    // "Debug Build", "Pre-Release Build", "Patched Build", "Private Build",
    // "InfoInferred", "Special Build": those set for this build.
    QStringList flags;

    // The running program's information, compiled in from the project
    // version that the program gives QCoreApplication; none when it gives none.
    static std::optional<VersionInfo> ofApplication();
};

} // namespace orvane
