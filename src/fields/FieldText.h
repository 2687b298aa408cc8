#pragma once

#include "archive/TableDefinition.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace orvane {

// A number written with a display pattern such as "#,##0.00", "#,###" or
// "00000": "0" is a digit always written, "#" a digit written only when it
// counts, "," asks for thousands separators and "." marks the decimals. The
// decimals are rounded half away from zero on the number's 15-digit decimal
// text, so 2.675 reads 2,68 as the operator expects. Separators are the
// system's.
QString formatNumber(double value, const QString& pattern);

// How many decimals a display pattern writes at most ("#,##0.00": 2,
// "#,###": 0); -1 for no pattern.
int patternDecimals(const QString& pattern);

// The format of the date fields: day, month and four-digit year with the
// system's date separator.
QString dateFormat();

// A date as the date fields show it: day, month and four-digit year with the
// system's date separator; empty for no date.
QString dateText(const QDate& date);

// The entry mask of the date fields: two digits, separator, two digits,
// separator, four digits; an empty field reads "  /  /    ".
QString dateInputMask();

// A field value as an entry field or a list shows it, with the display
// pattern when one is given for a number.
QString fieldText(FieldType type, const QVariant& value, const QString& displayFormat = {});

} // namespace orvane
