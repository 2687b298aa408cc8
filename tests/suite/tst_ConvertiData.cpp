/*
 * Checks which date separator a locale gives and how a partly typed date is completed. Both depend
 * on the default locale, which is shared by the whole process, so each test sets it and cleanup()
 * puts the first one back. Today's date is passed in as an argument, which lets the rows state
 * fixed results. Wrong input is expected to give today's date together with one message.
 */
#include "TestRegistry.h"

#include "suite/ConvertiData.h"
#include "suite/RecordingMessages.h"

#include <QLocale>
#include <QTest>

class TestConvertiData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void separatorComesFromShortDateFormat_data();
    void separatorComesFromShortDateFormat();
    void completesTypedDate_data();
    void completesTypedDate();

private:
    QLocale m_defaultLocale;
};

// Runs once before the first test, while the default locale is still untouched.
void TestConvertiData::initTestCase()
{
    m_defaultLocale = QLocale();
}

// Qt Test calls this after every data row, also after a failed one, so a row's locale never
// reaches the next test.
void TestConvertiData::cleanup()
{
    QLocale::setDefault(m_defaultLocale);
}

void TestConvertiData::separatorComesFromShortDateFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");

    QTest::newRow("Italian dd/MM/yy") << QLocale(QLocale::Italian, QLocale::Italy) << "/";
    QTest::newRow("German dd.MM.yy") << QLocale(QLocale::German, QLocale::Germany) << ".";
    QTest::newRow("Dutch dd-MM-yyyy") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "-";
    // The short format of the C locale puts spaces between its parts, so there is no separator to
    // take and "/" stands in.
    QTest::newRow("C d MMM yyyy has none: /") << QLocale::c() << "/";
}

void TestConvertiData::separatorComesFromShortDateFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);

    QLocale::setDefault(locale);
    QCOMPARE(orvane::SeparatoreData(), separator);
}

void TestConvertiData::completesTypedDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("refused");

    struct Case {
        const char* name;
        const char* typed;
        QDate today;
        QDate expected;
    };
    const QDate today(2026, 3, 7);
    // A default QDate is invalid, which makes it a usable mark for "refused": it cannot be
    // mistaken for a date that a case expects.
    const QDate refused; // "Data non valida", today's date
    // Only the digits count, and their number decides how they are split. "1/4" leaves 14 and is
    // day 14, not 1 April; "154" is day 15 of month 4; "15045" is 15/04 with the 5 replacing the
    // last digit of 2026, so 2025. Beyond eight digits the ninth and tenth are dropped, and eleven
    // are refused.
    const Case cases[] = {
        { "nothing typed is today", "", today, today },
        { "separators alone are nothing typed", " /-. ", today, today },
        { "1 digit: that day of this month", "5", today, { 2026, 3, 5 } },
        { "2 digits: day of this month", "15", today, { 2026, 3, 15 } },
        { "1/4 is day 14 of this month", "1/4", today, { 2026, 3, 14 } },
        { "3 digits: day and a one-digit month", "154", today, { 2026, 4, 15 } },
        { "4 digits: day and month of this year", "15.04", today, { 2026, 4, 15 } },
        { "5 digits: last digit of the year", "15045", today, { 2025, 4, 15 } },
        { "6 digits: last two digits of the year", "15 04 25", today, { 2025, 4, 15 } },
        { "31-12-99 is 2099 when the year begins with 20", "31-12-99", today, { 2099, 12, 31 } },
        { "7 digits: last three digits of the year", "15-04-025", today, { 2025, 4, 15 } },
        { "8 digits: the whole date", "15/04/2025", today, { 2025, 4, 15 } },
        { "9 digits: the last is ignored", "15/04/2025/1", today, { 2025, 4, 15 } },
        { "10 digits: the last two are ignored", "1504202512", today, { 2025, 4, 15 } },
        { "11 digits are refused", "15042025123", today, refused },
        { "letters are dropped", "1a5b0c4", today, { 2026, 4, 15 } },
        { "day 0 is refused", "0", today, refused },
        { "month 13 is refused", "3113", today, refused },
        { "30 in February is refused", "30", { 2026, 2, 10 }, refused },
        { "29 February of a leap year", "2902", { 2028, 1, 5 }, { 2028, 2, 29 } },
        { "29 February of a common year is refused", "2902", today, refused },
        { "year 0 is refused", "01010000", today, refused },
    };
    const QLocale locales[] = { QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Dutch, QLocale::Netherlands) };
    // Every case runs under three locales with different separators ("/", "." and "-"), since the
    // result must not depend on the one in use: 22 cases give 66 rows.
    for (const QLocale& locale : locales) {
        for (const Case& c : cases) {
            const bool isRefused = !c.expected.isValid();
            // The locale in the row name keeps the names distinct. For a refused case the mark is
            // replaced by that case's own today, which is what the function returns.
            QTest::addRow("%s: %s", qPrintable(locale.name()), c.name)
                << locale << QString::fromUtf8(c.typed) << c.today << (isRefused ? c.today : c.expected) << isRefused;
        }
    }
}

void TestConvertiData::completesTypedDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QFETCH(bool, refused);

    QLocale::setDefault(locale);
    // Must exist before the conversion, so that the message of a refused date is recorded.
    orvane::RecordingMessages messages;
    QCOMPARE(orvane::ConvertiData(typed, today), expected);
    // An accepted date must show nothing at all, and a refused one exactly one message.
    QCOMPARE(messages.texts(), refused ? QStringList { "Data non valida" } : QStringList {});
}

ORVANE_TEST(TestConvertiData)

#include "tst_ConvertiData.moc"
