/*
 * Compares a pair of date functions with QDate: isoDateText through the helper writtenText,
 * dateFromIsoText directly on Latin-1 bytes and their length. One test walks an unbroken run of
 * days in both directions, the others take the ends of the range and texts that must be refused.
 * No archive or session is involved.
 */
#include "TestRegistry.h"

#include "archive/SqliteText.h"

#include <QTest>

using namespace orvane;

namespace {

QString writtenText(const QDate& date)
{
    // Ten characters hold a text such as 2000-02-29 exactly, with no room for a terminating zero,
    // so the string is built from the length returned. For an invalid date that length must be 0,
    // which gives the empty text.
    char text[10];
    return QString::fromLatin1(text, isoDateText(date, text));
}

} // namespace

// Dates as the embedded archive stores them: ISO text written and read by
// its own arithmetic, which must agree with QDate on every day.
class SqliteTextTest : public QObject {
    Q_OBJECT

private slots:
    void everyDayOfTwoCenturiesGoesAndComesBack()
    {
        for (QDate day(1900, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
            const QString text = writtenText(day);
            // The message is built only for a day that fails, as the loop runs over more than
            // 73,000 days.
            if (text != day.toString(Qt::ISODate))
                QFAIL(qPrintable(QStringLiteral("%1 written as %2").arg(day.toString(Qt::ISODate), text)));
            const QByteArray bytes = text.toLatin1();
            if (dateFromIsoText(bytes.constData(), int(bytes.size())) != day)
                QFAIL(qPrintable(QStringLiteral("%1 read back wrong").arg(text)));
        }
    }

    void theEndsOfTheRange_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day") << QDate(1, 1, 1) << "0001-01-01";
        QTest::newRow("last day") << QDate(9999, 12, 31) << "9999-12-31";
        QTest::newRow("leap day of a century") << QDate(2000, 2, 29) << "2000-02-29";
        QTest::newRow("invalid") << QDate() << "";
    }

    void theEndsOfTheRange()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(writtenText(date), text);
        // The invalid date is left out: its text is empty, while this call passes a fixed length
        // of 10.
        if (date.isValid())
            QCOMPARE(dateFromIsoText(text.toLatin1().constData(), 10), date);
    }

    // Each text has ten characters with the hyphens in place, so its length alone cannot give it
    // away.
    void textsThatAreNoDateReadAsInvalid_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no leap year") << QByteArray("2023-02-29");
        QTest::newRow("century not leap") << QByteArray("1900-02-29");
        QTest::newRow("month 13") << QByteArray("2026-13-01");
        QTest::newRow("day 31 of April") << QByteArray("2026-04-31");
        QTest::newRow("day 0") << QByteArray("2026-04-00");
        QTest::newRow("year 0") << QByteArray("0000-01-01");
        QTest::newRow("letters") << QByteArray("2026-0a-01");
    }

    void textsThatAreNoDateReadAsInvalid()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!dateFromIsoText(text.constData(), int(text.size())).isValid());
    }
};

ORVANE_TEST(SqliteTextTest)
#include "tst_sqlitetext.moc"
