/*
 * Drives the menu window with real key events and checks which programs it asks to start, what it
 * shows and which messages it gives. The menu receives a callback in place of a real launcher; the
 * callback records each executable name and returns the outcome the test has chosen. A
 * PublishedTitle object makes a program count as running, and the menu notices it on its next
 * refresh, so those checks wait. RecordingMessages collects the messages for comparison and is
 * created before the menu.
 */
#include "TestRegistry.h"

#include "fields/FinestraAiuto.h"
#include "programs/menu/FinestraMenu.h"
#include "suite/FileAiuto.h"
#include "suite/PublishedTitle.h"
#include "suite/RecordingMessages.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

// Longer than the menu's one-second refresh.
constexpr int refreshTimeoutMs = 2500;

} // namespace

// The menu as the operator uses it: keys to the widget that has the focus,
// programs started, states shown as the menu's own timer finds them.
class MenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Executable names in the order the menu asked for them. The test object is shared by all
    // tests, so init() has to clear this list and reset the outcome below.
    QStringList m_started;
    bool m_startSucceeds = true;

    // The window has to be active before it is returned, because press() sends its keys to the
    // focused widget. The callback holds this object and reads m_startSucceeds at the moment of
    // the call.
    std::unique_ptr<FinestraMenu> menu()
    {
        auto window = std::make_unique<FinestraMenu>([this](const QString& executable) {
            m_started.append(executable);
            return m_startSucceeds;
        });
        window->show();
        window->activateWindow();
        // QVERIFY leaves its function with a plain return, which does not fit one that returns a
        // value; the lambda gives it a void function to leave.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return window;
    }

    // Keys go to whichever widget has the focus, not to a chosen one, so a menu that loses the
    // focus from its list fails these tests too.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

private slots:
    void init()
    {
        // Redirected before any menu or title is created, to keep the tests apart from the runtime
        // directory of the user's session.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_started.clear();
        m_startSucceeds = true;
    }

    void theListHasTheFocusAndTheLegendTheKeys()
    {
        auto window = menu();
        QVERIFY(qobject_cast<QListWidget*>(QApplication::focusWidget()));
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains("INVIO = Avvia - V, R, Q, G, S = Scelta rapida - F1 = Aiuto - ALT+U = Uscita"));
    }

    // F1 opens the menu's own help page over the menu, and starts nothing.
    void f1OpensTheMenuHelp()
    {
        ImpostaFileAiuto(QStringLiteral(":/aiuto"));
        RecordingMessages messages;
        auto window = menu();
        press(Qt::Key_F1);
        // The help page is looked up among the children of the menu window, so it must be created
        // with the menu as its ancestor.
        const FinestraAiuto* page = window->findChild<FinestraAiuto*>();
        QVERIFY(page);
        QCOMPARE(page->indirizzo().toString(), QString("qrc:/aiuto/30.html"));
        QVERIFY(page->testo().contains("ALT+U chiude il menu"));
        QVERIFY(m_started.isEmpty());
        QVERIFY(messages.messages().isEmpty());
    }

    // Letters with and without SHIFT must act alike. The row column checks that the highlight
    // moves to the program as well as starting it.
    void anInitialStartsItsProgramAtOnce_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<int>("row");
        QTest::newRow("v") << Qt::Key_V << Qt::KeyboardModifiers() << "vellor" << 0;
        QTest::newRow("R") << Qt::Key_R << Qt::KeyboardModifiers(Qt::ShiftModifier) << "rastin" << 1;
        QTest::newRow("q") << Qt::Key_Q << Qt::KeyboardModifiers() << "quenbo" << 2;
        QTest::newRow("Q") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::ShiftModifier) << "quenbo" << 2;
    }
    void anInitialStartsItsProgramAtOnce()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, executable);
        QFETCH(int, row);
        RecordingMessages messages;
        auto window = menu();
        press(key, modifiers);
        QCOMPARE(m_started, QStringList { executable });
        QCOMPARE(window->findChild<QListWidget*>()->currentRow(), row);
        QVERIFY(messages.messages().isEmpty());
    }

    // The highlight begins on row 0: the first Down leads to rastin on row 1, the second to quenbo
    // on row 2. Key_Return is the main key and Key_Enter the one on the keypad; both must start
    // the program.
    void arrowsAndEnterStartTheHighlightedProgram()
    {
        RecordingMessages messages;
        auto window = menu();
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        press(Qt::Key_Enter);
        QCOMPARE(m_started, (QStringList { "rastin", "quenbo" }));
        QVERIFY(messages.messages().isEmpty());
    }

    void aRunningProgramIsShownAndNotStartedTwice()
    {
        RecordingMessages messages;
        auto window = menu();
        QVERIFY(!window->testoRiga(0).contains("in esecuzione"));
        PublishedTitle vellor(QStringLiteral("Vellor"));
        QVERIFY(vellor.isPublished());
        // The macro keeps the event loop running while it waits, so the menu's timer can fire and
        // update the row.
        QTRY_VERIFY_WITH_TIMEOUT(window->testoRiga(0).endsWith("   (in esecuzione)"), refreshTimeoutMs);
        QVERIFY(!window->testoRiga(1).contains("in esecuzione"));
        press(Qt::Key_V);
        QVERIFY(m_started.isEmpty());
        QCOMPARE(messages.texts(), QStringList { "Il programma Vellor è già in esecuzione" });
    }

    // With every program running each line is at its longest: all of it is
    // visible, with no scroll bar.
    void theLongestLinesFitTheMenu()
    {
        PublishedTitle vellor(QStringLiteral("Vellor"));
        PublishedTitle rastin(QStringLiteral("Rastin"));
        PublishedTitle quenbo(QStringLiteral("Quenbo"));
        auto window = menu();
        auto* list = window->findChild<QListWidget*>();
        // Row 2 serves as the signal that a refresh has taken place; the widths mean something
        // only once the suffix is there.
        QTRY_VERIFY_WITH_TIMEOUT(window->testoRiga(2).endsWith("(in esecuzione)"), refreshTimeoutMs);
        QCOMPARE(window->testoRiga(2), "Quenbo - Movimenti di contabilità generale   (in esecuzione)");
        // The size hint is the width of the widest row, so this covers every line and not just the
        // one awaited.
        QVERIFY2(list->sizeHintForColumn(0) <= list->viewport()->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(list->sizeHintForColumn(0)).arg(list->viewport()->width())));
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(!list->verticalScrollBar()->isVisible());
    }

    void aProgramThatCannotStartIsReported()
    {
        RecordingMessages messages;
        // The refusal comes from the callback, and the message must name the program by its title,
        // Rastin, not by its executable, rastin.
        m_startSucceeds = false;
        auto window = menu();
        press(Qt::Key_R);
        QCOMPARE(messages.texts(), QStringList { "Impossibile avviare il programma Rastin" });
    }

    void altUClosesTheMenu()
    {
        auto window = menu();
        // The window is still queried after it closes, so the menu must hide and not delete
        // itself; the unique_ptr remains its owner.
        press(Qt::Key_U, Qt::AltModifier);
        QVERIFY(!window->isVisible());
        QVERIFY(m_started.isEmpty());
    }
};

ORVANE_TEST(MenuTest)

#include "tst_menu.moc"
