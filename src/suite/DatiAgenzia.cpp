/*
 * Reads the agency record into a DatiAgenzia, then derives the desk's working date and its
 * caption. The desk number has to be read first, because it selects the date field.
 */
#include "suite/DatiAgenzia.h"

#include "archive/ShortDate.h"
#include "archive/Table.h"
#include "suite/NumeriCassa.h"

#include <QLocale>

namespace orvane {

namespace {

DatiAgenzia leggiRecord(Table& agenzia)
{
    DatiAgenzia dati;
    dati.descrizione = agenzia.fieldByName(QStringLiteral("DescrizioneAG")).asString();
    dati.cassa = agenzia.fieldByName(QStringLiteral("CassaOperativa")).asInteger();
    dati.valoreEuro = agenzia.fieldByName(QStringLiteral("ValoreEuro")).asFloat();
    // The comparison is case-sensitive: a value other than "SI", an empty one included, leaves the
    // switch off.
    dati.aggancioAbilitato = agenzia.fieldByName(QStringLiteral("FlagCoge")).asString() == QLatin1String("SI");
    return dati;
}

} // namespace

std::optional<DatiAgenzia> LeggiDatiAgenzia(Table& agenzia)
{
    agenzia.close();
    agenzia.open();
    if (agenzia.isEmpty()) {
        agenzia.close();
        return std::nullopt;
    }
    DatiAgenzia dati = leggiRecord(agenzia);
    // The fields are already copied, and DataDiCassa opens and closes the table by itself.
    agenzia.close();
    dati.dataCassa = DataDiCassa(agenzia, dati.cassa);
    dati.testoCassa = TestoCassa(dati.cassa, dati.dataCassa);
    return dati;
}

QString TestoCassa(int cassa, const QDate& data)
{
    return QStringLiteral("Cassa %1 - %2").arg(cassa).arg(QLocale().toString(data, shortDateFormat()));
}

} // namespace orvane
