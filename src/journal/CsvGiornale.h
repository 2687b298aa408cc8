#pragma once

#include <QByteArray>

namespace orvane {

struct GiornaleCassa;

// The journal's rows for a spreadsheet: a heading line, then one line per
// registration, column row, money form and total, fields separated by ";",
// amounts with the decimal comma and no thousands separator, lines ended by
// CR LF, UTF-8 with its byte-order mark (so that spreadsheets read accents).
// A text that a spreadsheet would take for a formula gets a leading "'".
QByteArray csvGiornale(const GiornaleCassa& giornale);

} // namespace orvane
