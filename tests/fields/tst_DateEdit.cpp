/*
 * Types into a date field as an operator would, leaves it with Tab and compares the resulting
 * date, its text and the messages raised. init puts a fresh window on screen for every case with
 * the focus already in the field, so the keys start from an empty date.
 */
#include "FieldsTesting.h"
#include "TestRegistry.h"

#include "fields/TZrDateEdit.h"

#include "suite/RecordingMessages.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace orvane;

// The plain date field: leaving it completes a short typed date.
class DateEditTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    TZrDateEdit* m_date = nullptr;

    void leave() { QTest::keyClick(m_date, Qt::Key_Tab); }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_date = new TZrDateEdit;
        layout->addWidget(m_date);
        // Somewhere for Tab to go: alone in the window, the first field would not lose the focus,
        // and leaving it is what starts the completion.
        layout->addWidget(new TZrDateEdit);
        QVERIFY(test::showActive(*m_window));
        m_date->setFocus();
    }

    void cleanup() { m_window.reset(); }

    // A part given as 0 is today's, read once when the case runs.
    void leavingCompletesTheTypedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::newRow("nothing is today") << "" << 0 << 0 << 0;
        QTest::newRow("1503 is 15 March of this year") << "1503" << 15 << 3 << 0;
        // The slash does not close the day: 1 and 4 fill its two digits, and the missing month and
        // year come from today.
        QTest::newRow("1/4 is day 14 of this month") << "1/4" << 14 << 0 << 0;
        QTest::newRow("eight digits are a whole date") << "28022025" << 28 << 2 << 2025;
    }

    void leavingCompletesTheTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        const QDate today = QDate::currentDate();
        // For 1503 the parts are 15, 3 and 0, which gives 15 March of the current year; four zeros
        // or none, the rule is the same.
        const QDate date(year ? year : today.year(), month ? month : today.month(), day ? day : today.day());
        RecordingMessages messages;
        QTest::keyClicks(m_date, typed);
        leave();
        QCOMPARE(m_date->date(), date);
        QCOMPARE(m_date->text(), date.toString("dd/MM/yyyy"));
        QVERIFY(messages.texts().isEmpty());
    }

    void anImpossibleDateIsTodayAfterTheMessage()
    {
        RecordingMessages messages;
        // Day 31 of month 13: complete as digits, but no date.
        QTest::keyClicks(m_date, "3113");
        leave();
        QCOMPARE(messages.texts(), QStringList { "Data non valida" });
        QCOMPARE(m_date->date(), QDate::currentDate());
    }

    void withoutCompletionTheTypedTextStays()
    {
        m_date->setCompletamentoData(false);
        QTest::keyClicks(m_date, "1503");
        leave();
        // Without completion the year stays as four blanks of the mask, so the date is invalid;
        // clearing leaves only the separators.
        QCOMPARE(m_date->displayText(), QStringLiteral("15/03/    "));
        QVERIFY(!m_date->date().isValid());
        m_date->clear();
        QCOMPARE(m_date->displayText(), QStringLiteral("  /  /    "));
    }
};

ORVANE_TEST(DateEditTest)

#include "tst_DateEdit.moc"
