#include "SqliteText.h"

#include <QString>

namespace orvane {

int isoDateText(const QDate& date, char* text)
{
    if (!date.isValid())
        return 0;
    const int year = date.year();
    const int month = date.month();
    const int day = date.day();
    const char digits[10] = { char('0' + year / 1000 % 10), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
        char('0' + year % 10), '-', char('0' + month / 10), char('0' + month % 10), '-', char('0' + day / 10),
        char('0' + day % 10) };
    std::copy(digits, digits + 10, text);
    return 10;
}

QDate dateFromIsoText(const char* text, int length)
{
    const auto digits = [text](int from, int count) {
        int number = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            number = number * 10 + (text[i] - '0');
        }
        return number;
    };
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return QDate::fromString(QString::fromUtf8(text, length), Qt::ISODate);
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

} // namespace orvane
