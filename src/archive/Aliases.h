/*
 * Keeps the alias texts as inline constants shared by every including source, and turns a Location
 * into the matching one.
 */
#pragma once

#include "TableDefinition.h"

#include <QString>

namespace orvane {

// The three storage locations of the suite.
inline const QString aliasTelmar = QStringLiteral("Telmar");
inline const QString aliasTelmarLocale = QStringLiteral("TelmarLocale");
inline const QString aliasTelmarStorico = QStringLiteral("TelmarStorico");

inline QString aliasOf(Location location)
{
    switch (location) {
    case Location::Archive:
        return aliasTelmar;
    case Location::Local:
        return aliasTelmarLocale;
    case Location::Historical:
        return aliasTelmarStorico;
    }
    // Reached only when the value matches none of the cases above; it then counts as the archive.
    return aliasTelmar;
}

} // namespace orvane
