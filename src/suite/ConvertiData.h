#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// The date separator of the default locale's short date format, "/" when it has none.
QString SeparatoreData();

// Completes a short typed date: only its digits count, read as day, month and year; the
// missing parts come from today. An unusable text shows "Data non valida" and gives today.
QDate ConvertiData(const QString& digitato);

// The same with today's date given, for callers and tests that fix the day.
QDate ConvertiData(const QString& digitato, const QDate& oggi);

// The typed date completed the same way, but invalid and without a message
// when the text is not a date, for a caller that keeps it for correction.
QDate DataDigitata(const QString& digitato, const QDate& oggi = QDate::currentDate());

// A date written in full, GG/MM/AAAA (day and month with one digit too), as
// on a command line; invalid when the text is no such date.
QDate DataPerEsteso(const QString& testo);

} // namespace orvane
