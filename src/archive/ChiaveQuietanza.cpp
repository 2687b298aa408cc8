/*
 * Builds the five-part key of a receipt from the current row and renders it as text for
 * comparison. Positions can be looked up once per query, then reused row by row.
 */
#include "archive/ChiaveQuietanza.h"

#include "archive/Query.h"

#include <QDate>

namespace orvane {

QVariantList chiaveQuietanza(const Query& riga)
{
    return chiaveQuietanza(riga, posizioniChiaveQuietanza(riga));
}

QList<int> posizioniChiaveQuietanza(const Query& query)
{
    QList<int> posizioni;
    for (const char* campo : campiChiaveQuietanza)
        posizioni.append(query.fieldIndex(QLatin1String(campo)));
    return posizioni;
}

QVariantList chiaveQuietanza(const Query& riga, const QList<int>& posizioni)
{
    QVariantList chiave;
    for (const int posizione : posizioni)
        chiave.append(riga.value(posizione));
    chiave[2] = riga.asDate(posizioni.at(2));
    return chiave;
}

QString testoChiaveQuietanza(const QVariantList& chiave)
{
    // For instance 1|25|2026-03-07|A12|3; a null number reads as 0 and a null date as nothing.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(chiave.at(0).toInt())
        .arg(chiave.at(1).toInt())
        .arg(chiave.at(2).toDate().toString(Qt::ISODate), chiave.at(3).toString(), chiave.at(4).toString());
}

} // namespace orvane
