#pragma once

#include <QString>

#include <functional>

namespace orvane {

// The statement's text with each placeholder, "?" or ":name", replaced by
// what replacement gives for it (given the name, empty for "?"); quoted
// texts and "::" casts are left as they stand.
QString replacePlaceholders(const QString& sql, const std::function<QString(const QString& name)>& replacement);

} // namespace orvane
