#include "FieldsTesting.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"

#include "archive/Aliases.h"
#include "archive/Table.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

// The read-only lookup list over a real table of 300 reasons: it shows the
// table's rows in its order and filter, its current row is the table's, and
// Enter, a double click and Esc end the lookup.
class LookupGridTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<Table> m_causali;
    std::unique_ptr<LookupGrid> m_grid;

    QString cell(int row, int column) { return m_grid->model()->index(row, column).data().toString(); }
    QString current() { return m_causali->fieldByName("Causale").asString(); }

    static double luminance(const QColor& colour)
    {
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    }

    // The contrast between the text and the background of the current cell
    // as painted: the background is its most common colour, the text the
    // painted colour farthest from it in luminance.
    double currentCellContrast()
    {
        const QImage cell = m_grid->viewport()->grab(m_grid->visualRect(m_grid->currentIndex())).toImage();
        QHash<QRgb, int> counts;
        for (int y = 2; y < cell.height() - 2; ++y)
            for (int x = 2; x < cell.width() - 2; ++x)
                ++counts[cell.pixel(x, y)];
        QRgb background = counts.constBegin().key();
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        double lightest = luminance(QColor(background));
        double darkest = lightest;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            lightest = std::max(lightest, luminance(QColor(it.key())));
            darkest = std::min(darkest, luminance(QColor(it.key())));
        }
        const double ground = luminance(QColor(background));
        const double text = ground - darkest > lightest - ground ? darkest : lightest;
        return (std::max(ground, text) + 0.05) / (std::min(ground, text) + 0.05);
    }

private slots:
    void init()
    {
        m_archive = std::make_unique<TestArchive>(Engine::Sqlite);
        m_causali = std::make_unique<Table>(m_archive->session(), aliasTelmar, "CausaliMastrino.DB");
        m_causali->open();
        for (int i = 1; i <= 300; ++i) {
            m_causali->append();
            m_causali->fieldByName("Causale").setValue(QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')));
            m_causali->fieldByName("Descrizione").setValue(QStringLiteral("CAUSALE %1").arg(i));
            m_causali->post();
        }
        m_causali->findKey({ "M150" });
        m_grid = std::make_unique<LookupGrid>();
        m_grid->resize(500, 300);
        m_grid->setColumns({ { "Causale", {}, -1, Qt::AlignCenter }, { "Descrizione", {}, 404 } });
        m_grid->setTable(m_causali.get());
        QVERIFY(test::showActive(*m_grid));
    }

    void cleanup()
    {
        m_grid.reset();
        m_causali.reset();
        m_archive.reset();
    }

    void opensOnTheTablesCurrentRow()
    {
        QCOMPARE(m_grid->model()->rowCount(), 300);
        QCOMPARE(m_grid->currentIndex().row(), 149);
        QCOMPARE(cell(149, 0), QStringLiteral("M150"));
        QCOMPARE(cell(299, 1), QStringLiteral("CAUSALE 300"));
        QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Causale"));
        QCOMPARE(m_grid->model()->headerData(149, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        QCOMPARE(m_grid->columnWidth(1), 404);
        QVERIFY(m_grid->visualRect(m_grid->currentIndex()).isValid());
    }

    void theListsRowIsTheTablesRow()
    {
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("M151"));
        QTest::keyClick(m_grid.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(current(), QStringLiteral("M300"));
        // A page up from the last row: the table is on the row a screenful
        // above, the one the list shows as current.
        const int page = m_grid->viewport()->height() / m_grid->rowHeight(299);
        QTest::keyClick(m_grid.get(), Qt::Key_PageUp);
        const int reached = m_grid->currentIndex().row();
        QVERIFY2(reached >= 299 - page && reached <= 300 - page, qPrintable(QString::number(reached)));
        QCOMPARE(current(), QStringLiteral("M%1").arg(reached + 1, 3, 10, QLatin1Char('0')));
        QTest::keyClick(m_grid.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(current(), QStringLiteral("M001"));
        m_causali->findKey({ "M222" });
        QCOMPARE(m_grid->currentIndex().row(), 221);
        QTest::keyClicks(m_grid.get(), "M1");
        QCOMPARE(current(), QStringLiteral("M222"));
    }

    // The rows Ctrl+End shows came with the table's move to its end: with
    // 205 rows the last page holds five, and the screen reaches into the
    // page before it.
    void ctrlEndShowsTheLastRowsInTheirPlaces()
    {
        m_causali->close();
        m_causali->setFilter("Causale >= :dal", { { "dal", "M096" } });
        m_causali->setFiltered(true);
        m_causali->open();
        QCOMPARE(m_grid->model()->rowCount(), 205);
        // Opened again, the table stands on its first row: the list shows it
        // as current without making the table read rows of its own.
        QCOMPARE(m_grid->currentIndex().row(), 0);
        QVERIFY(m_causali->firstRowsPending());
        QTest::keyClick(m_grid.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(current(), QStringLiteral("M300"));
        QCOMPARE(m_grid->currentIndex().row(), 204);
        QCOMPARE((QStringList { cell(204, 0), cell(200, 0), cell(199, 0), cell(100, 0), cell(99, 0), cell(0, 0) }),
            (QStringList { "M300", "M296", "M295", "M196", "M195", "M096" }));
    }

    // A rule of the table that moves it on after the list moved it, as the
    // reasons listed in pairs rest on the first row of each: the list's
    // current row and its indicator follow the table there.
    void followsAMoveTheTableMadeAfterItsOwn()
    {
        m_causali->first();
        m_causali->setAfterScroll([](Table& table) {
            if (table.state() == Table::State::Browse && table.recNo() % 2 == 0)
                table.next();
        });
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("M003"));
        QCOMPARE(m_grid->currentIndex().row(), 2);
        QCOMPARE(m_grid->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        QCOMPARE(m_grid->model()->headerData(1, Qt::Vertical).toString(), QString());
    }

    void enterOrADoubleClickChoosesAndEscLeaves()
    {
        QSignalSpy chosen(m_grid.get(), &LookupGrid::chosen);
        QSignalSpy abandoned(m_grid.get(), &LookupGrid::abandoned);
        QTest::keyClick(m_grid.get(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QTest::keyClick(m_grid.get(), Qt::Key_Escape);
        QCOMPARE(abandoned.count(), 1);
        const QRect row = m_grid->visualRect(m_grid->model()->index(m_grid->currentIndex().row() + 1, 1));
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(current(), QStringLiteral("M151"));
    }

    // The highlighted cell stays readable, with the grid's own colours and
    // with the text colour a search sets.
    void theCurrentCellIsReadable_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::newRow("the grid's colours") << QColor();
        QTest::newRow("navy text") << QColor(colors::navy);
    }

    void theCurrentCellIsReadable()
    {
        QFETCH(QColor, text);
        m_grid->setHighlightColors(QColor(), text);
        m_grid->setFocus();
        QVERIFY2(currentCellContrast() >= 4.5, qPrintable(QString::number(currentCellContrast())));
    }

    void showsTheTablesFilterAndTheScreensColours()
    {
        // As the searches do: close, set the condition, open again.
        m_causali->close();
        QCOMPARE(m_grid->model()->rowCount(), 0);
        m_causali->setFilter("Causale >= :dal", { { "dal", "M290" } });
        m_causali->setFiltered(true);
        m_causali->open();
        QCOMPARE(m_grid->model()->rowCount(), 11);
        QCOMPARE(cell(0, 0), QStringLiteral("M290"));
        QCOMPARE(m_grid->currentIndex().row(), 0);

        const QColor grey(224, 224, 224);
        const QColor blue(210, 210, 255);
        m_grid->setRowColor([&](int number) { return number % 4 == 1 || number % 4 == 2 ? grey : blue; });
        const auto background
            = [&](int row) { return m_grid->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(); };
        QCOMPARE((QList<QColor> { background(0), background(1), background(2), background(3), background(4) }),
            (QList<QColor> { grey, grey, blue, blue, grey }));
    }
};

ORVANE_TEST(LookupGridTest)

#include "tst_LookupGrid.moc"
