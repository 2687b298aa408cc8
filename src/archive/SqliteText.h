#pragma once

#include <QDate>
#include <QVariant>

namespace orvane {

// Dates are stored in SQLite as ISO text (YYYY-MM-DD). These run for every
// date of every row written or read, so they work on bytes, without the
// general-purpose formatting and parsing.

// Writes the date's ten characters into text; 0 characters for an invalid date.
int isoDateText(const QDate& date, char* text);

// The date of an ISO text, invalid when the text is no date.
QDate dateFromIsoText(const char* text, int length);

} // namespace orvane
