#pragma once

#include <QString>

namespace orvane {

// The system's short date format with the year always written in full:
// "dd/MM/yy" becomes "dd/MM/yyyy", since a two-digit year reads back as the
// 1900s. Dates shown as text and read back from text use it.
QString shortDateFormat();

} // namespace orvane
