/*
 * Shows a FinestraPrincipale with fixed agency data and works it with simulated keys and clicks,
 * checking its banner, caption, status bar, help pages and exit. The helpers make the window
 * active first, because press sends a key to whichever widget has the focus. Help pages are looked
 * up as FinestraAiuto children of the window or dialog that opened them. Focus changes and closing
 * take effect through the event loop, so the cases wait for them before the next key or check. The
 * help file and the version belong to the whole application and are set again before each row.
 */
#include "TestRegistry.h"

#include "fields/AiutoF1.h"
#include "fields/FinestraAiuto.h"
#include "fields/FinestraPrincipale.h"
#include "fields/NamedColors.h"
#include "programs/avvio/AvvioProgramma.h"
#include "suite/BarraDiStato.h"
#include "suite/FileAiuto.h"
#include "suite/RecordingMessages.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace orvane;

namespace {

// The values follow the order of the structure's fields. The desk's text is written out and not
// worked out from the date, so the two must be changed together.
DatiAgenzia agenziaDiProva()
{
    return { QStringLiteral("AGENZIA ORVANE DI PROVA"), 1, QDate(2026, 3, 7), QStringLiteral("Cassa 1 - 07/03/2026"),
        1936.27, true };
}

} // namespace

// The frame of the three main screens as the operator sees it: banner, caption,
// status bar with clock and help, and the way out.
class FinestraPrincipaleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FinestraPrincipale> shown(const QString& title, int topic = 12)
    {
        auto window = std::make_unique<FinestraPrincipale>(title, topic, agenziaDiProva());
        window->show();
        window->activateWindow();
        // QVERIFY leaves its function with a plain return, which doesn't compile in one that
        // returns a window; the lambda gives it a function of its own. On failure the error is
        // recorded and the caller still gets its window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return window;
    }

    // Finds a label by its exact text, upper and lower case included; null when there is none.
    static QLabel* label(const QWidget& window, const QString& text)
    {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    // A key as the keyboard gives it: to the widget that has the focus.
    static void press(Qt::Key key)
    {
        // Without a focus the key isn't sent and the case is marked as failed, but the caller goes
        // on, since the check returns only from here.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key);
    }

    // The window of the widget that has the focus, if any.
    static QWidget* focusWindow()
    {
        // Null while no widget has the focus, as can happen when it passes from one window to
        // another, so the cases can call this repeatedly while they wait.
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->window() : nullptr;
    }

    // The main window with a field in its area, which takes the focus.
    std::unique_ptr<FinestraPrincipale> shownWithField(const QString& title, int topic)
    {
        auto window = shown(title, topic);
        // The area is already on the screen, and a child added to a visible widget stays hidden
        // until it is shown; a hidden field couldn't take the focus. The area owns the field and
        // deletes it.
        auto* field = new QLineEdit(window->areaSchermo());
        field->show();
        field->setFocus();
        return window;
    }

    static void clickHelpPanel(FinestraPrincipale& window)
    {
        BarraDiStato& bar = window.barraDiStato();
        // Clicks the middle of the panel as the bar lays it out, so the cases don't depend on its
        // position.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.panelGeometry(BarraDiStato::Help).center());
    }

private slots:
    void init()
    {
        // Set before any window is made. The version is set here as well because a row may have
        // replaced it with another or with none.
        ImpostaFileAiuto(QString::fromLatin1(fileAiutoSuite));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.3.12"));
    }
    void cleanup() { QCoreApplication::setApplicationVersion(QString()); }

    void bannerAndStatusBarShowTheProgramAndTheAgency()
    {
        auto window = shown(QStringLiteral("Rastin"));
        QCOMPARE(window->size(), QSize(800, 553));
        // Equal limits mean that the operator can't resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        // The banner shows the program's name in capitals, while the name given was "Rastin".
        QLabel* title = label(*window, QStringLiteral("RASTIN"));
        QVERIFY(title);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(colors::yellow));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(colors::navy));

        const BarraDiStato& bar = window->barraDiStato();
        QCOMPARE(bar.panelText(BarraDiStato::Agency), QStringLiteral("AGENZIA ORVANE DI PROVA"));
        QCOMPARE(bar.panelText(BarraDiStato::Desk), QStringLiteral("Cassa 1 - 07/03/2026"));
        QCOMPARE(bar.panelText(BarraDiStato::Help), QStringLiteral("Aiuto"));
        // Strictly wider than the text, so the agency's name isn't cut off.
        QVERIFY(bar.panelWidth(BarraDiStato::Agency) > bar.fontMetrics().horizontalAdvance("AGENZIA ORVANE DI PROVA"));
        QCOMPARE(bar.panelAlignment(BarraDiStato::Desk), Qt::AlignCenter);
        // The four panels fill the bar exactly, with no gap and no overflow.
        QCOMPARE(bar.panelWidth(BarraDiStato::Agency) + bar.panelWidth(BarraDiStato::Desk)
                + bar.panelWidth(BarraDiStato::Clock) + bar.panelWidth(BarraDiStato::Help),
            bar.width());

        // Matches a text such as " Sabato 7 Marzo 2026 ... 10.05.09", with its leading space. The
        // names are matched by \S+ because a day such as "Lunedì" ends in a letter outside a-z.
        const QRegularExpression clock(
            QStringLiteral("^ [A-Z]\\S+ \\d{1,2} [A-Z]\\S+ \\d{4} \\.\\.\\. \\d\\d\\.\\d\\d\\.\\d\\d$"));
        const QString first = bar.panelText(BarraDiStato::Clock);
        QVERIFY2(clock.match(first).hasMatch(), qPrintable(first));
        // The clock shows seconds, so a running one changes well within 2.5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(bar.panelText(BarraDiStato::Clock) != first, 2500);
    }

    void captionCarriesTheFileVersionOnce_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("caption");
        QTest::newRow("file version") << "1.0.3.12"
                                      << "Vellor (Vers. 1.0.3.12)";
        QTest::newRow("no version information") << ""
                                                << "Vellor";
    }
    void captionCarriesTheFileVersionOnce()
    {
        QFETCH(QString, version);
        QFETCH(QString, caption);
        // Replaces the version set by init and must come before the window is made, so that its
        // caption is built from the row's value.
        QCoreApplication::setApplicationVersion(version);
        auto window = shown(QStringLiteral("Vellor"));
        QCOMPARE(window->windowTitle(), caption);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(window->windowTitle(), caption);
    }

    // The place is given before the window exists, so that a window manager
    // takes it as that of the frame and the title bar stays on the screen.
    void placedBeforeItIsShown()
    {
        const FinestraPrincipale window(QStringLiteral("Vellor"), 12, agenziaDiProva());
        QVERIFY(!window.windowHandle());
        // Qt sets this attribute when a widget is given a position; without it the window system
        // would be free to choose the place.
        QVERIFY(window.testAttribute(Qt::WA_Moved));
        QCOMPARE(window.pos(), QPoint(0, -4));
    }

    void altUClosesTheWindow()
    {
        auto window = shown(QStringLiteral("Vellor"));
        auto* exit = window->findChild<QPushButton*>();
        QCOMPARE(exit->text(), QStringLiteral("&Uscita"));
        // The "&" before the U in the button's text makes Alt+U its shortcut, so the key goes to
        // the window and not to the button.
        QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(!window->isVisible());
    }

    void helpPanelOpensTheProgramTopic_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("content");
        QTest::newRow("Vellor, topic 12") << "Vellor" << 12
                                          << QStringList { "Sistemazione degli anticipi",
                                                 "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita",
                                                 "Non ci sono Anticipi da saldare!" };
        QTest::newRow("Rastin, topic 8") << "Rastin" << 8
                                         << QStringList { "Incasso dei rendiconti", "F8 torna al cassetto",
                                                "Non è stata movimentata nessuna colonna!" };
        QTest::newRow("Quenbo, topic 20")
            << "Quenbo" << 20
            << QStringList { "Movimenti di contabilità generale", "VISUALIZZAZIONE", "Manca la causale!" };
    }
    void helpPanelOpensTheProgramTopic()
    {
        QFETCH(QString, program);
        QFETCH(int, topic);
        QFETCH(QStringList, content);
        RecordingMessages messages;
        auto window = shown(program, topic);

        clickHelpPanel(*window);
        // A QPointer becomes null when the help window is deleted, which the wait below relies on;
        // a plain pointer would be left dangling.
        QPointer<FinestraAiuto> help = window->findChild<FinestraAiuto*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        for (const QString& text : content)
            QVERIFY2(help->testo().contains(text), qPrintable(text));

        // A second click must use the window already open, not add another.
        clickHelpPanel(*window);
        QCOMPARE(window->findChildren<FinestraAiuto*>().size(), 1);

        // The help window must have the focus before Esc is pressed, or the key would go to the
        // main window.
        QTRY_COMPARE(focusWindow(), help.data());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!help);
        QVERIFY(window->isVisible());
        QVERIFY(messages.messages().isEmpty());
    }

    void f1OpensTheProgramTopicFromTheMainWindow()
    {
        RecordingMessages messages;
        auto window = shownWithField(QStringLiteral("Rastin"), 8);
        press(Qt::Key_F1);
        QPointer<FinestraAiuto> help = window->findChild<FinestraAiuto*>();
        QVERIFY(help);
        QVERIFY(help->testo().contains("Incasso dei rendiconti"));
        // The topic number gives the name of the page: topic 8 is 8.html, without a section.
        QCOMPARE(help->indirizzo(), QUrl("qrc:/aiuto/8.html"));
        QTRY_COMPARE(focusWindow(), help.data());
        // This time F1 goes to the help window itself, which must not open a second one.
        press(Qt::Key_F1);
        QCOMPARE(window->findChildren<FinestraAiuto*>().size(), 1);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!help);
        QVERIFY(messages.messages().isEmpty());
    }

    // A modal dialog of the program, with or without a section of its own in
    // the page: F1 opens the page over it, where the keys reach it, and Esc
    // closes the page, not the dialog.
    void f1InAModalDialogOpensItsSectionOverIt_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("page");
        QTest::newRow("dialog naming its section") << "giroconto"
                                                   << "qrc:/aiuto/12.html#giroconto";
        QTest::newRow("dialog without a section") << ""
                                                  << "qrc:/aiuto/12.html";
    }
    void f1InAModalDialogOpensItsSectionOverIt()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, page);
        RecordingMessages messages;
        auto window = shownWithField(QStringLiteral("Vellor"), 12);
        QDialog dialog(window.get());
        // The section is added to the address of the program's page: "giroconto" in topic 12 gives
        // 12.html#giroconto. Without it the page opens at its top.
        if (!anchor.isEmpty())
            ImpostaAncoraAiuto(&dialog, anchor);
        auto* field = new QLineEdit(&dialog);
        field->setFocus();

        // The results are kept here and checked after exec has returned. A failing QVERIFY inside
        // the lambda would skip the reject and leave the dialog open, and the test would hang.
        QUrl shown;
        bool helpHadTheFocus = false;
        bool dialogOpenAfterEsc = false;
        // exec blocks until the dialog closes, so the steps are queued beforehand and run in the
        // dialog's own event loop.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            if (QTest::qWaitFor([&] { return QApplication::focusWidget() == field; })) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
                QPointer<FinestraAiuto> help = dialog.findChild<FinestraAiuto*>();
                if (help) {
                    shown = help->indirizzo();
                    // A modal dialog blocks input to the program's other windows; the focus shows
                    // that the help opened over it does get the keys.
                    helpHadTheFocus = QTest::qWaitFor([&] { return focusWindow() == help; });
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    QTest::qWaitFor([&] { return !help; });
                    // Both are needed: the page is gone and the dialog is still there, so Esc
                    // closed the page alone.
                    dialogOpenAfterEsc = !help && dialog.isVisible();
                }
            }
            // Reached on every path, also when the focus or the help never came, so that exec
            // returns.
            dialog.reject();
        });
        dialog.exec();
        QCOMPARE(shown, QUrl(page));
        QVERIFY(helpHadTheFocus);
        QVERIFY(dialogOpenAfterEsc);
        QVERIFY(messages.messages().isEmpty());
    }

    void aTopicMissingFromTheHelpFileIsReported()
    {
        RecordingMessages messages;
        auto window = shown(QStringLiteral("Vellor"), 99);
        clickHelpPanel(*window);
        QCOMPARE(messages.texts(), QStringList { "L'argomento 99 della guida non è disponibile (:/aiuto/99.html)" });
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Attenzione"));
        // The message takes the place of the page: no empty help window is left behind.
        QVERIFY(!window->findChild<FinestraAiuto*>());
    }
};

ORVANE_TEST(FinestraPrincipaleTest)

#include "tst_FinestraPrincipale.moc"
