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
        layout->addWidget(new TZrDateEdit);
        QVERIFY(test::showActive(*m_window));
        m_date->setFocus();
    }

    void cleanup() { m_window.reset(); }

    void leavingCompletesTheTypedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        const QDate today = QDate::currentDate();
        QTest::newRow("nothing is today") << "" << today;
        QTest::newRow("1503 is 15 March of this year") << "1503" << QDate(today.year(), 3, 15);
        QTest::newRow("1/4 is day 14 of this month") << "1/4" << QDate(today.year(), today.month(), 14);
        QTest::newRow("eight digits are a whole date") << "28022025" << QDate(2025, 2, 28);
    }

    void leavingCompletesTheTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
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
        QCOMPARE(m_date->displayText(), QStringLiteral("15/03/    "));
        QVERIFY(!m_date->date().isValid());
        m_date->clear();
        QCOMPARE(m_date->displayText(), QStringLiteral("  /  /    "));
    }
};

ORVANE_TEST(DateEditTest)

#include "tst_DateEdit.moc"
