/*
 * Builds the short date format from the default locale, widening a two-digit year.
 */
#include "ShortDate.h"

#include <QLocale>

namespace orvane {

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Without this test "yyyy" would grow to eight letters, both its halves being replaced.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace orvane
