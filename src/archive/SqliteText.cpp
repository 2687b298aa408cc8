#include "SqliteText.h"

#include <QString>

#include <limits>

namespace orvane {

namespace {

// The archive's dates, from year 1 to 9999, are converted to and from their
// day numbers by the Gregorian arithmetic (Fliegel and Van Flandern) instead
// of through QDate's calendar layer, which costs several times as much.
constexpr qint64 firstDay = 1721426; // 0001-01-01
constexpr qint64 lastDay = 5373484; // 9999-12-31

bool civilDate(qint64 julianDay, int& year, int& month, int& day)
{
    if (julianDay < firstDay || julianDay > lastDay)
        return false;
    // Integer division drops the remainder at each step, so the order of the operations matters.
    // Day 2451545 gives n = 68, i = 99 and j = 11, hence 2000-01-01.
    qint64 l = julianDay + 68569;
    const qint64 n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const qint64 i = 4000 * (l + 1) / 1461001;
    l -= 1461 * i / 4 - 31;
    const qint64 j = 80 * l / 2447;
    day = int(l - 2447 * j / 80);
    l = j / 11;
    month = int(j + 2 - 12 * l);
    year = int(100 * (n - 49) + i + l);
    return true;
}

QDate dateOfCivil(int year, int month, int day)
{
    static constexpr int monthDays[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month is checked before it indexes the table. A -1 from a character that is no digit
    // fails here too, giving a null date.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1])
        return {};
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return {};
    // Counts years from March, so that the leap day falls last: January 2000 becomes month 10 of y
    // = 6799.
    const qint64 a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

} // namespace

int isoDateText(const QDate& date, char* text)
{
    // The rows written together mostly share their dates (the registration's,
    // the working day): the text of the last date is kept for the next one.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local char lastText[10];
    if (!date.isValid())
        return 0;
    const qint64 julianDay = date.toJulianDay();
    if (julianDay != lastDay) {
        int year = 0;
        int month = 0;
        int day = 0;
        if (!civilDate(julianDay, year, month, day))
            date.getDate(&year, &month, &day);
        const char digits[10] = { char('0' + year / 1000 % 10), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
            char('0' + year % 10), '-', char('0' + month / 10), char('0' + month % 10), '-', char('0' + day / 10),
            char('0' + day % 10) };
        std::copy(digits, digits + 10, lastText);
        lastDay = julianDay;
    }
    std::copy(lastText, lastText + 10, text);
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
    // The length is tested first, so that a shorter text is not read at positions 4 and 7.
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return QDate::fromString(QString::fromUtf8(text, length), Qt::ISODate);
    return dateOfCivil(digits(0, 4), digits(5, 2), digits(8, 2));
}

} // namespace orvane
