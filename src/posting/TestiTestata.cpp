/*
 * Turns the registration number and date into the header's texts and back.
 */
#include "posting/TestiTestata.h"

#include "archive/ShortDate.h"

#include <QLocale>

namespace orvane {

QString FormattaNumeroRegistrazione(int numero)
{
    // Pads to five digits: 42 gives "00042", while 123456 keeps all six.
    return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
}

QString FormattaDataRegistrazione(const QDate& data)
{
    return QLocale().toString(data, shortDateFormat());
}

int LeggiNumeroRegistrazione(const QString& testo)
{
    // Text that is not a number gives 0.
    return testo.trimmed().toInt();
}

QDate LeggiDataRegistrazione(const QString& testo)
{
    return QLocale().toDate(testo.trimmed(), shortDateFormat());
}

} // namespace orvane
