#pragma once

#include "archive/Session.h"

#include <QDate>
#include <QStringList>

namespace orvane::test {

// A day of desk 1 built from the demo archive and four bookings made through
// the data modules, as the operators make them (numbers 121 to 124, today):
// a squared settlement paid in cash and a cheque, one with the change in
// cash against lire, one compensated on the agents' column and paid by
// transfer, and a statement forced with cash and a cheque in lire. Beside
// them, rows of another desk and of another day with the same numbers.
void preparaGiornata(Session& session);

// The day's journal as CSV lines, as the bookings above make it; the
// compensation row's description is the one the posting wrote.
QStringList csvAtteso(const QDate& data, const QString& descrizioneCompensazione);

// Appends registrations of desk 1 directly, to fill pages.
void aggiungiRegistrazioni(Session& session, const QDate& data, int primo, int quante);

} // namespace orvane::test
