#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// Amounts and dates of the journal in the Italian format, whatever the
// system's locale: the paper and the file go to Italian offices.

// Euro with thousands: "#,##0.00", as 1.234,50.
QString importoEuro(double euro);
// Whole lire with thousands: "#,###", as 1.936.270; nothing for 0.
QString importoLire(double lire);
// For a spreadsheet: no thousands separator, decimal comma ("1234,50");
// lire as a whole number, 0 written.
QString numeroEuroCsv(double euro);
QString numeroLireCsv(double lire);
// "14/12/2026".
QString dataItaliana(const QDate& data);
// The registration number as the screens show it, "00042".
QString numeroRegistrazione(int numero);

} // namespace orvane
