#pragma once

#include <QString>
#include <QVariantList>

namespace orvane {

class Query;

// The key of a receipt in Titoli and in the record of settlements
// (SaldiStorico), in this order.
inline constexpr const char* campiChiaveQuietanza[] { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Polizza",
    "Quietanza" };

// The key of the receipt of the current row, its date a date whatever the
// engine stores.
QVariantList chiaveQuietanza(const Query& riga);
// The same, its fields at the positions found once for the query's rows.
QList<int> posizioniChiaveQuietanza(const Query& query);
QVariantList chiaveQuietanza(const Query& riga, const QList<int>& posizioni);

// The key as one text, to be looked up in a set.
QString testoChiaveQuietanza(const QVariantList& chiave);

} // namespace orvane
