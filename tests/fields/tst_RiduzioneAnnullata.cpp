#include "FieldsTesting.h"
#include "TestRegistry.h"

#include "fields/RiduzioneAnnullata.h"

#include <QDialog>
#include <QTest>

using namespace orvane;

// A window minimised by its window manager, as a click on a minimise button
// of its frame does: the windows whose frame has no such button come back at
// once, with the keyboard; the others stay minimised.
class RiduzioneAnnullataTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RiduzioneAnnullata::installa(); }

    void aWindowWithoutMinimiseButtonComesBack_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("tornaVisibile");
        QTest::newRow("dialog with a title only")
            << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) << true;
        QTest::newRow("dialog with the close box only")
            << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) << true;
        QTest::newRow("window with a title only")
            << int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) << true;
        QTest::newRow("ordinary window") << int(Qt::Window) << false;
        QTest::newRow("window that chose a minimise button")
            << int(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) << false;
    }

    void aWindowWithoutMinimiseButtonComesBack()
    {
        QFETCH(int, flags);
        QFETCH(bool, tornaVisibile);
        QDialog finestra(nullptr, Qt::WindowFlags(flags));
        finestra.resize(200, 100);
        QVERIFY(test::showActive(finestra));
        finestra.setWindowState(Qt::WindowMinimized);
        QVERIFY(finestra.isMinimized());
        if (tornaVisibile) {
            QTRY_VERIFY(!finestra.isMinimized());
            QTRY_COMPARE(QApplication::activeWindow(), &finestra);
        } else {
            QTest::qWait(50);
            QVERIFY(finestra.isMinimized());
        }
    }
};

ORVANE_TEST(RiduzioneAnnullataTest)

#include "tst_RiduzioneAnnullata.moc"
