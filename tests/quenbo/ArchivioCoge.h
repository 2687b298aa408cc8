#pragma once

#include <QDate>
#include <QList>
#include <QVariantMap>

namespace orvane {
class Session;
}

namespace orvane::test {

// The ledger rows the Quenbo tests start from, in key order:
//  desk 1 number 10 of 1/12/2026, desk 1 number 11 of 1/12/2026,
//  desk 2 number 10 of 2/12/2026, desk 9 number 10 of 1/12/2026.
inline QDate primoDicembre()
{
    return { 2026, 12, 1 };
}
inline QDate dueDicembre()
{
    return { 2026, 12, 2 };
}

// The agency record (desk 1), the four ledger rows and the registrations of
// Movimenti: those of the four rows, and desk 3 number 12 of 2/12/2026,
// desk 1 number 15, desk 2 number 10 and desk 4 number 8 of 1/12/2026,
// which have no ledger row yet. Number 999 and 777 are registered nowhere.
void preparaArchivioCoge(Session& session);

// Rows of a table as field name -> value, in key order.
QList<QVariantMap> righe(Session& session, const QString& tabella);
// "desk/number/yyyy-MM-dd" for each row of Coge, in key order.
QStringList chiaviCoge(Session& session);
QString chiave(const QVariantMap& riga);

} // namespace orvane::test
