#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace orvane {

class Session;

// A session that knows only the aliases given, each an SQLite archive in its
// folder (an alias and its folder in a copy).
std::unique_ptr<Session> sessioneCopia(const QList<QPair<QString, QString>>& archivi);

} // namespace orvane
