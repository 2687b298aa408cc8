#pragma once

#include "posting/Postazione.h"

namespace orvane::test {

// The registrations the reversal tests start from, booked on desk 1 by the
// data modules as the screens book them.

// Number 42 in Vellor: receipt 1/1 (100, in both archives) and 4/1 (25, in
// the historical archive only) settled with 50 in cash, a cheque of 75 and
// 30000 lire of cheques in the drawer; its two ledger rows, not transferred.
void registraSaldoVellor(Session& session);

// The next number in Rastin: 200 in on the agents' column and 20 out on the
// stamps, paid with 172,50 in cash, the 7,50 short compensated on the agents.
void registraRendicontoRastin(Session& session);

// A ledger row of a registration of desk 1.
void aggiungiCoge(Session& session, int numero, const QString& daAv, double entrata, double uscita, int flag);

// Every row of the tables a reversal touches, and the counters, to compare
// before and after a refusal.
QList<Righe> istantanea(Session& session);

// The sum of a field over a list of rows, in whole cents.
qint64 centesimi(const Righe& righe, const QString& campo);

} // namespace orvane::test
