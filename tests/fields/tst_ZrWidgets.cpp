/*
 * Puts three widgets through their visible behaviour: a version suffix on a window title, a label
 * that changes on a timer, and a button whose icon follows the mouse. Timer and mouse events are
 * built by hand and delivered with sendEvent, so their effect can be checked on the next line
 * without waiting. The title tests set the application version, which is shared by the whole
 * process and is cleared again between tests.
 */
#include "FieldsTesting.h"
#include "TestRegistry.h"

#include "fields/NamedColors.h"
#include "fields/TZrBlinkLabel.h"
#include "fields/TZrColorBtn.h"
#include "fields/TZrVersionCaptionForm.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>

using namespace orvane;
using Mode = TZrBlinkLabel::BlinkMode;

// The caption with the program's version, the blinking label and the colour
// button.
class ZrWidgetsTest : public QObject {
    Q_OBJECT

private:
    // One tick of the label's timer, without waiting for it.
    static void tick(TZrBlinkLabel& label)
    {
        // The label must own a QTimer child, as the pointer is used unchecked. The event carries
        // the timer's own id because QTimer emits timeout only for an event with that id.
        QTimer* timer = label.findChild<QTimer*>();
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }

private slots:
    // Runs after each data row too, so a version set by one row cannot reach the next test.
    void cleanup() { QCoreApplication::setApplicationVersion(QString()); }

    // The expected caption is the title, a space and the version text. With no version the prefix
    // and parentheses vanish as well: "Vellor", not "Vellor (Vers. )".
    void captionCarriesTheVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("mainScreen");
        QTest::addColumn<QString>("caption");
        QTest::newRow("main screens") << "1.0.3.12" << true << "Vellor (Vers. 1.0.3.12)";
        QTest::newRow("the component's own defaults") << "1.0.3.12" << false << "Vellor Versione File: 1.0.3.12";
        QTest::newRow("no version information keeps the caption") << "" << true << "Vellor";
    }

    void captionCarriesTheVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, mainScreen);
        QFETCH(QString, caption);
        QCoreApplication::setApplicationVersion(version);
        QWidget screen;
        screen.setWindowTitle("Vellor");
        TZrVersionCaptionForm versione(&screen);
        if (mainScreen) {
            versione.setInfoPrefix("Vers.");
            versione.setShowParentheses(true);
        }
        versione.apply();
        QCOMPARE(screen.windowTitle(), caption);
        versione.apply();
        QCOMPARE(screen.windowTitle(), caption);
        if (!version.isEmpty())
            QCOMPARE(versione.langCharset(), QStringLiteral("041004B0"));
    }

    void aCaptionTheScreenSetsLaterIsKept()
    {
        QCoreApplication::setApplicationVersion("1.0.3.12");
        QWidget screen;
        TZrVersionCaptionForm versione(&screen);
        versione.setInfoPrefix("Vers.");
        versione.setShowParentheses(true);
        // The title changes after the component is built, so the suffix has to go on the title
        // found at apply time, not on one remembered from construction.
        screen.setWindowTitle("Quenbo");
        versione.apply();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Quenbo (Vers. 1.0.3.12)"));
        // With this code the version text becomes an error message. The next apply must not show
        // it: it takes the old suffix off and leaves the bare "Quenbo".
        versione.setLangCharset("04090000");
        QCOMPARE(versione.versionText(), QStringLiteral("(Vers. < Error retrieving version info >)"));
        versione.apply();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Quenbo"));
    }

    // The three flags are independent, and a combined mode has exactly the effects of its parts:
    // bmBlinkBanner hides and turns but keeps the colour.
    void eachBlinkModeDoesItsPart_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("blinks");
        QTest::addColumn<bool>("turns");
        QTest::addColumn<bool>("colours");
        QTest::newRow("bmBlink") << Mode::bmBlink << true << false << false;
        QTest::newRow("bmBanner") << Mode::bmBanner << false << true << false;
        QTest::newRow("bmRandomColor") << Mode::bmRandomColor << false << false << true;
        QTest::newRow("bmBlinkBanner") << Mode::bmBlinkBanner << true << true << false;
        QTest::newRow("bmBlinkColor") << Mode::bmBlinkColor << true << false << true;
        QTest::newRow("bmBannerColor") << Mode::bmBannerColor << false << true << true;
        QTest::newRow("bmAll") << Mode::bmAll << true << true << true;
    }

    void eachBlinkModeDoesItsPart()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, blinks);
        QFETCH(bool, turns);
        QFETCH(bool, colours);
        QWidget window;
        auto* label = new TZrBlinkLabel(&window);
        label->setText("MODIFICA");
        label->setBlinkMode(mode);
        const QColor own(1, 2, 3); // none of the colours drawn at random
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, own);
        // The colour is set before the label starts, so that it is the one to come back on
        // stopping.
        label->setPalette(colors);
        window.show();
        label->setActive(true);
        tick(*label);
        // isHidden reports the label's own state, and one tick is enough to hide a blinking label.
        // The same tick moves one letter from front to back, MODIFICA to ODIFICAM.
        QCOMPARE(label->isHidden(), blinks);
        QCOMPARE(label->text(), turns ? QStringLiteral("ODIFICAM") : QStringLiteral("MODIFICA"));
        QCOMPARE(label->palette().color(QPalette::WindowText) != own, colours);
        label->setActive(false);
        // Stopping undoes the hiding and the colour but not the turning: the text stays ODIFICAM.
        QVERIFY(label->isVisible());
        QCOMPARE(label->palette().color(QPalette::WindowText), own);
        QCOMPARE(label->text(), turns ? QStringLiteral("ODIFICAM") : QStringLiteral("MODIFICA"));
    }

    void aLabelStoppedWhileHiddenShowsByVisibleOnStop_data()
    {
        QTest::addColumn<bool>("visibleOnStop");
        QTest::newRow("shown again") << true;
        QTest::newRow("left hidden") << false;
    }

    void aLabelStoppedWhileHiddenShowsByVisibleOnStop()
    {
        QFETCH(bool, visibleOnStop);
        QWidget window;
        // The window is the parent and deletes the label.
        auto* label = new TZrBlinkLabel(&window);
        label->setText("MODIFICA");
        label->setVisibleOnStop(visibleOnStop);
        // Without a shown window isVisible would be false in both rows, whatever visibleOnStop
        // says.
        window.show();
        label->setActive(true);
        tick(*label);
        QVERIFY(label->isHidden());
        label->setActive(false);
        QCOMPARE(label->isVisible(), visibleOnStop);
        QVERIFY(!label->isActive());
    }

    void colourButtonPicturesFollowTheMouse()
    {
        TZrColorBtn button("&Avvia ricerca");
        QPixmap attiva(16, 16);
        attiva.fill(Qt::red);
        QPixmap inattiva(16, 16);
        inattiva.fill(Qt::blue);
        const auto enter = [&] {
            QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(&button, &event);
        };
        const auto leave = [&] {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(&button, &event);
        };
        // The mouse enters before there are pictures, and the icon must stay null.
        enter();
        QVERIFY(button.icon().isNull());
        button.setImagineAttiva(attiva);
        button.setImagineInattiva(inattiva);
        enter();
        // Each picture is one flat colour, so a single pixel tells which one is shown.
        QCOMPARE(button.icon().pixmap(16).toImage().pixelColor(0, 0), QColor(Qt::red));
        leave();
        QCOMPARE(button.icon().pixmap(16).toImage().pixelColor(0, 0), QColor(Qt::blue));
        button.setEnabled(false);
        // The button already shows blue from the leave, so blue here means that entering a
        // disabled button did not switch to red. pixmap(16) asks for the normal mode, so no
        // greying alters the colour.
        enter();
        QCOMPARE(button.icon().pixmap(16).toImage().pixelColor(0, 0), QColor(Qt::blue));
    }
};

// The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
ORVANE_TEST(ZrWidgetsTest)

#include "tst_ZrWidgets.moc"
