/*
 * Builds the demo window over a temporary SQLite archive and checks its title, one formatted
 * amount in the grid and that field's colours with the focus.
 */
#include "FieldsDemo.h"
#include "FieldsTesting.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrDBEdit.h"

#include <QCoreApplication>
#include <QTest>

using namespace orvane;

// The demo window builds over a fresh archive and shows the widgets as the
// screens use them.
class FieldsDemoTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWidgetsOverTheTables()
    {
        // Must be set before the window is built, since the title carries the version.
        QCoreApplication::setApplicationVersion("1.0.3.12");
        test::TestArchive archive(test::Engine::Sqlite);
        std::unique_ptr<QWidget> demo = test::buildFieldsDemo(archive.session());
        // The title is already made by now, so the application-wide version can be cleared and
        // does not reach other tests.
        QCoreApplication::setApplicationVersion(QString());
        QVERIFY(test::showActive(*demo));
        QCOMPARE(demo->windowTitle(), QStringLiteral("Vellor (Vers. 1.0.3.12)"));
        auto* grid = demo->findChild<TSWDBCtrlGrid*>();
        auto* amount = static_cast<TZrDBEdit*>(grid->fieldControl("ContanteEuro"));
        QCOMPARE(amount->text(), QStringLiteral("150,25"));
        // White and red are the colours of the focused field, so the focus must come first.
        amount->setFocus();
        QCOMPARE(test::background(*amount), QColor(colors::white));
        QCOMPARE(test::textColor(*amount), QColor(colors::red));
    }
};

ORVANE_TEST(FieldsDemoTest)

#include "tst_FieldsDemo.moc"
