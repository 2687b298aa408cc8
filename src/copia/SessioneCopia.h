#pragma once

#include "archive/ArchiveConfiguration.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace orvane {

class Session;

// A session that knows only the alias given, with its parameters.
std::unique_ptr<Session> sessioneDellAlias(const QString& alias, const AliasParams& parametri);

// A session that knows only the aliases given, each an SQLite archive in its
// folder (an alias and its folder in a copy).
std::unique_ptr<Session> sessioneCopia(const QList<QPair<QString, QString>>& archivi);

} // namespace orvane
