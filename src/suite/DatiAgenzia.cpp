#include "suite/DatiAgenzia.h"

#include "archive/Table.h"
#include "suite/NumeriCassa.h"

#include <QLocale>

namespace orvane {

namespace {

// "dd/MM/yy" becomes "dd/MM/yyyy": the header shows the same date in full.
QString dataBreve(const QDate& data)
{
    QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(data, formato);
}

DatiAgenzia leggiRecord(Table& agenzia)
{
    DatiAgenzia dati;
    dati.descrizione = agenzia.fieldByName(QStringLiteral("DescrizioneAG")).asString();
    dati.cassa = agenzia.fieldByName(QStringLiteral("CassaOperativa")).asInteger();
    dati.valoreEuro = agenzia.fieldByName(QStringLiteral("ValoreEuro")).asFloat();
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
    agenzia.close();
    dati.dataCassa = DataDiCassa(agenzia, dati.cassa);
    dati.testoCassa = TestoCassa(dati.cassa, dati.dataCassa);
    return dati;
}

QString TestoCassa(int cassa, const QDate& data)
{
    return QStringLiteral("Cassa %1 - %2").arg(cassa).arg(dataBreve(data));
}

} // namespace orvane
