#include "posting/TestiTestata.h"

#include <QLocale>

namespace orvane {

namespace {

// The short date format with the year always written in full: "dd/MM/yy"
// becomes "dd/MM/yyyy", since a two-digit year reads back as the 1900s.
QString formatoData()
{
    QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return formato;
}

} // namespace

QString FormattaNumeroRegistrazione(int numero)
{
    return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
}

QString FormattaDataRegistrazione(const QDate& data)
{
    return QLocale().toString(data, formatoData());
}

int LeggiNumeroRegistrazione(const QString& testo)
{
    return testo.trimmed().toInt();
}

QDate LeggiDataRegistrazione(const QString& testo)
{
    return QLocale().toDate(testo.trimmed(), formatoData());
}

} // namespace orvane
