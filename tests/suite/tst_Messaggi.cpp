/*
 * Checks the message routines at two levels. The first tests call the routines while
 * RecordingMessages collects what they would show and supplies the answers, so no box opens. The
 * last one opens the real box through the presenter and lets a timer play the operator, because
 * the call blocks until the box is closed. The application's display name is set for the whole
 * class, since some routines use it as their caption.
 */
#include "MessageToString.h"
#include "TestRegistry.h"

#include "suite/Messaggi.h"
#include "suite/RecordingMessages.h"
#include "suite/WidgetMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using orvane::Message;
using orvane::MessageAnswer;
using orvane::MessageButtons;
using orvane::MessageIcon;

using Routine = std::function<void(const QString&)>;

class TestMessaggi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachRoutineShowsItsBox_data();
    void eachRoutineShowsItsBox();
    void chiediConfermaIsTrueOnlyOnYes_data();
    void chiediConfermaIsTrueOnlyOnYes();
    void widgetPresenterShowsModalBoxInItalian_data();
    void widgetPresenterShowsModalBoxInItalian();

private:
    QString m_displayName;
};

// The display name belongs to the whole process, so the earlier one is kept and put back after the
// last test. "Vellor" is the caption that two of the rows expect.
void TestMessaggi::initTestCase()
{
    m_displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellor"));
}

void TestMessaggi::cleanupTestCase()
{
    QGuiApplication::setApplicationDisplayName(m_displayName);
}

void TestMessaggi::eachRoutineShowsItsBox_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<Message>("expected");

    const QString text = QStringLiteral("Testo del messaggio");
    // The text in the expected message is also the text handed to the routine, so a row states it
    // only once.
    QTest::newRow("MostraInformazione") << Routine(
        orvane::MostraInformazione) << Message { "Informazione", text, MessageIcon::Information, MessageButtons::Ok };
    QTest::newRow("MostraAvviso") << Routine(orvane::MostraAvviso)
                                  << Message { "Attenzione", text, MessageIcon::Warning, MessageButtons::Ok };
    // The lambda drops the returned answer, because this row checks only the box. What the answer
    // means is checked in a test of its own.
    QTest::newRow("ChiediConferma: application title as caption")
        << Routine([](const QString& t) { orvane::ChiediConferma(t); })
        << Message { "Vellor", text, MessageIcon::Question, MessageButtons::YesNo };
    QTest::newRow("ErroreApertura") << Routine(orvane::ErroreApertura)
                                    << Message { "Errore apertura programma", text, MessageIcon::Information,
                                           MessageButtons::Ok };
    QTest::newRow("MostraErrore") << Routine(orvane::MostraErrore)
                                  << Message { "Errore", text, MessageIcon::Critical, MessageButtons::Ok };
    // The only row without an icon, and like the question it takes the application's name as
    // caption and not a fixed word.
    QTest::newRow("MostraMessaggio: plain, application title as caption")
        << Routine(orvane::MostraMessaggio) << Message { "Vellor", text, MessageIcon::None, MessageButtons::Ok };
}

void TestMessaggi::eachRoutineShowsItsBox()
{
    QFETCH(Routine, routine);
    QFETCH(Message, expected);

    orvane::RecordingMessages messages;
    routine(expected.text);
    // A list with one element also proves that the routine shows its box exactly once.
    QCOMPARE(messages.messages(), QList<Message> { expected });
}

void TestMessaggi::chiediConfermaIsTrueOnlyOnYes_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("Sì") << MessageAnswer::Yes << true;
    QTest::newRow("No") << MessageAnswer::No << false;
}

void TestMessaggi::chiediConfermaIsTrueOnlyOnYes()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, confirmed);

    orvane::RecordingMessages messages;
    // The answer has to be queued first, because the question below is answered as soon as it is
    // asked.
    messages.queueAnswer(answer);
    QCOMPARE(orvane::ChiediConferma(QStringLiteral("Confermi?")), confirmed);
}

void TestMessaggi::widgetPresenterShowsModalBoxInItalian_data()
{
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("boxIcon");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<QStringList>("buttonTexts");
    // Holds either the text of the button to click or one of the words "Esc" and "Enter", which
    // stand for a key press.
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<MessageAnswer>("answer");

    QTest::newRow("OK") << MessageIcon::Information << QMessageBox::Information << MessageButtons::Ok
                        << QStringList { "OK" } << "OK" << MessageAnswer::Ok;
    QTest::newRow("Sì") << MessageIcon::Question << QMessageBox::Question << MessageButtons::YesNo
                        << QStringList { "Sì", "No" } << "Sì" << MessageAnswer::Yes;
    QTest::newRow("No") << MessageIcon::Question << QMessageBox::Question << MessageButtons::YesNo
                        << QStringList { "Sì", "No" } << "No" << MessageAnswer::No;
    // Esc presses no visible button, so this row checks that leaving the question counts as a
    // refusal.
    QTest::newRow("Esc on a question answers No")
        << MessageIcon::Question << QMessageBox::Question << MessageButtons::YesNo << QStringList { "Sì", "No" }
        << "Esc" << MessageAnswer::No;
    QTest::newRow("Enter on a question answers Yes")
        << MessageIcon::Question << QMessageBox::Question << MessageButtons::YesNo << QStringList { "Sì", "No" }
        << "Enter" << MessageAnswer::Yes;
    // Same key as in the row before but the opposite answer: Enter takes the default button, and
    // YesNoDefaultNo makes that one No.
    QTest::newRow("Enter on a question whose safe answer is No")
        << MessageIcon::Question << QMessageBox::Question << MessageButtons::YesNoDefaultNo
        << QStringList { "Sì", "No" } << "Enter" << MessageAnswer::No;
    QTest::newRow("critical") << MessageIcon::Critical << QMessageBox::Critical << MessageButtons::Ok
                              << QStringList { "OK" } << "OK" << MessageAnswer::Ok;
    QTest::newRow("warning") << MessageIcon::Warning << QMessageBox::Warning << MessageButtons::Ok
                             << QStringList { "OK" } << "OK" << MessageAnswer::Ok;
}

// Drives the real box as the operator would: reads it while it is shown, then presses a button.
void TestMessaggi::widgetPresenterShowsModalBoxInItalian()
{
    QFETCH(MessageIcon, icon);
    QFETCH(QMessageBox::Icon, boxIcon);
    QFETCH(MessageButtons, buttons);
    QFETCH(QStringList, buttonTexts);
    QFETCH(QString, pressed);
    QFETCH(MessageAnswer, answer);

    // These are filled by the timer's handler while the box is open and compared after it has
    // closed, when the box itself can no longer be read.
    QString caption;
    QString text;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QStringList shownButtons;
    QTimer operatorAtTheBox;
    // The modal box runs its own event loop inside present(), and that loop delivers this timeout.
    // Capturing by reference is sound because the timer does not outlive this function.
    connect(&operatorAtTheBox, &QTimer::timeout, this, [&] {
        // Null until the box is the active modal window; the timer then simply tries again 10 ms
        // later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before anything is pressed, so a second timeout cannot collect the button texts
        // twice.
        operatorAtTheBox.stop();
        caption = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        // The loop goes on after a click, so all button texts are collected. The click only asks
        // the box's event loop to end, and that happens after this handler returns, so the box is
        // still there for the remaining buttons.
        for (QAbstractButton* button : box->buttons()) {
            shownButtons.append(button->text());
            if (button->text() == pressed)
                button->click();
        }
        // No button carries the text "Esc" or "Enter", so for these rows the loop above has
        // clicked nothing and the box is still waiting.
        if (pressed == QLatin1String("Esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        if (pressed == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
    });
    // Must be started before present(), which does not return until someone has closed the box.
    operatorAtTheBox.start(10);

    orvane::WidgetMessagePresenter presenter;
    // The answer comes back only after the handler has run, so the values compared below are
    // filled by then.
    QCOMPARE(presenter.present({ "Didascalia", "Testo", icon, buttons }), answer);
    QCOMPARE(caption, QStringLiteral("Didascalia"));
    QCOMPARE(text, QStringLiteral("Testo"));
    QCOMPARE(shownIcon, boxIcon);
    // Compares the order as well as the wording: "Sì" comes before "No".
    QCOMPARE(shownButtons, buttonTexts);
}

ORVANE_TEST(TestMessaggi)

#include "tst_Messaggi.moc"
