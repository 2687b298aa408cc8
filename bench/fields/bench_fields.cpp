// Measures the lists that grow with the archive, in a window really painted
// on the platform's screen, in the same process and on the same files as
// the same SQL done directly on the SQLite C API:
//  - the lookup list over 1,000,000 chart-of-accounts rows: from opening
//    the table to the first screenful painted, then from Ctrl+End to the
//    last rows painted, the direct rows painted in a plain list made like
//    it;
//  - the row-panel grid of bank transfers, first over 10,000 rows, then
//    over 1,000,000: the time per key, from the key to the panels painted,
//    for Down, Up, Page Down, Page Up, End and Home.
// An optional argument divides the row counts, for a quick run. Runs on the
// offscreen platform unless another one is asked for.
#include "fields/DBEntryEdit.h"
#include "fields/LookupGrid.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"

#include "BenchSupport.h"
#include "DirectRows.h"
#include "DirectSqlite.h"
#include "PaintTimer.h"
#include "PlainList.h"
#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Table.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace orvane;
using orvane::bench::DirectRows;
using orvane::bench::DirectSqlite;
using orvane::bench::freshArchive;
using orvane::bench::median;
using orvane::bench::PaintTimer;
using orvane::bench::PlainList;
using orvane::bench::seconds;

namespace {

constexpr int runs = 5;
constexpr int panels = 9;

void report(const char* what, double ours, double direct)
{
    std::printf(
        "%-44s ours %9.3f ms   reference %9.3f ms   ratio %6.2f\n", what, ours * 1e3, direct * 1e3, ours / direct);
}

void sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void fillAccounts(DirectSqlite& db, int rows)
{
    db.fill("INSERT INTO PianoConti (Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?)", rows,
        [](sqlite3_stmt* statement, int i) {
            char mastro[8];
            char conto[8];
            char descrizione[48];
            std::snprintf(mastro, sizeof mastro, "%02d", i / 10000);
            std::snprintf(conto, sizeof conto, "%06d", i % 10000);
            std::snprintf(descrizione, sizeof descrizione, "CONTO DI PROVA NUMERO %d", i);
            sqlite3_bind_text(statement, 1, mastro, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, conto, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, descrizione, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 4, "SO", -1, SQLITE_STATIC);
        });
}

// Bank transfers numbered on from the rows already there.
void fillTransfers(DirectSqlite& db, int from, int rows)
{
    db.fill("INSERT INTO FinanziarioTmp (NumeroCC, ABICAB, Ragioneria, DataValuta, DataEC, ContanteEuro) "
            "VALUES (?, '030690940', 1, '2026-03-15', '2026-03-16', ?)",
        rows, [from](sqlite3_stmt* statement, int i) {
            char numero[24];
            std::snprintf(numero, sizeof numero, "%012d", from + i);
            sqlite3_bind_text(statement, 1, numero, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, 2, 10.0 + from + i);
        });
}

constexpr char firstPageSql[] = "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti "
                                "ORDER BY Mastro, Conto, orv_rid LIMIT 100";
constexpr char lastPageSql[] = "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti "
                               "ORDER BY Mastro DESC, Conto DESC, orv_rid DESC LIMIT 100";

// The list on its own window, from opening the table to the first rows
// painted (the list counts the rows for its scroll bar and reads the first
// page), then Ctrl+End to the last rows painted; beside it the same rows
// read directly and painted in a plain list of its own window, made like the
// lookup list so that it shows and paints as many rows.
void benchLookup(Session& session, DirectSqlite& db, int rows)
{
    std::vector<double> first, end, firstDirect, endDirect;
    for (int run = 0; run < runs; ++run) {
        Table conti(session, aliasTelmar, "PianoConti.DB");
        LookupGrid grid;
        grid.resize(799, 429);
        PaintTimer painting;
        painting.show(grid);
        grid.setFocus();
        first.push_back(painting.timePainted([&] {
            conti.open();
            grid.setTable(&conti);
        }));
        const int visible = PlainList::visibleRows(grid);
        end.push_back(painting.timePainted([&] { sendKey(Qt::Key_End, Qt::ControlModifier); }));
        const QString lastMastro = QString::asprintf("%02d", (rows - 1) / 10000);
        if (grid.currentIndex().row() != rows - 1 || conti.fieldByName("Mastro").asString() != lastMastro) {
            std::fprintf(stderr, "the list is not on the last row\n");
            std::exit(1);
        }
        // Hidden, so that the plain list's window does not make it repaint
        // as it loses the focus.
        grid.hide();

        DirectRows direct({ 1, 2, 3, 4 }, PlainList::titles(grid));
        PlainList plain(grid, direct);
        painting.show(plain);
        plain.setFocus();
        int counted = 0;
        firstDirect.push_back(painting.timePainted([&] {
            counted = db.number("SELECT COUNT(*) FROM PianoConti");
            plain.showRows(counted, 0, db.texts(firstPageSql));
        }));
        if (grid.model()->rowCount() != counted || PlainList::visibleRows(plain) != visible) {
            std::fprintf(stderr, "the lookup list has %d rows, %d visible; the table has %d, the plain list shows %d\n",
                grid.model()->rowCount(), visible, counted, PlainList::visibleRows(plain));
            std::exit(1);
        }
        endDirect.push_back(painting.timePainted([&] {
            std::vector<QStringList> last = db.texts(lastPageSql);
            std::reverse(last.begin(), last.end());
            direct.setPage(rows - int(last.size()), std::move(last));
            sendKey(Qt::Key_End, Qt::ControlModifier);
        }));
    }
    std::printf("Lookup list over %d rows, painted (median of %d runs; reference: the same rows read directly and "
                "painted in a plain list made like it)\n",
        rows, runs);
    report("  first screenful painted", median(first), median(firstDirect));
    report("  Ctrl+End to the last rows painted", median(end), median(endDirect));
}

TSWDBCtrlGrid* bankGrid(Table& banche, QWidget& window)
{
    auto* grid = new TSWDBCtrlGrid(&window);
    grid->setRowCount(panels);
    grid->setPanelWidth(560);
    grid->setPanelHeight(30);
    grid->setTastiFunzione(false);
    grid->setPanelBuilder([](QWidget& panel) {
        auto* row = new QHBoxLayout(&panel);
        auto* numero = new DBEntryEdit;
        numero->setDataField("NumeroCC");
        auto* valuta = new TZrDBDateEdit;
        valuta->setDataField("DataValuta");
        auto* contabile = new TZrDBDateEdit;
        contabile->setDataField("DataEC");
        auto* importo = new TZrDBEdit;
        importo->setDataField("ContanteEuro");
        importo->setDisplayFormat("#,##0.00");
        for (QWidget* field : std::initializer_list<QWidget*> { numero, valuta, contabile, importo })
            row->addWidget(field);
    });
    grid->setTable(&banche);
    return grid;
}

// The time of one press of a key, from the key to the panels painted: the
// median and the best of the presses. On a machine shared with other work
// the best shows the grid's own cost, the median what the load added.
struct KeyTime {
    double median = 0;
    double best = 0;
};

std::vector<double> pressTimes(PaintTimer& painting, Qt::Key key, int presses)
{
    std::vector<double> times;
    for (int i = 0; i < presses; ++i)
        times.push_back(painting.timePainted([key] { sendKey(key); }));
    return times;
}

KeyTime keyTime(const std::vector<double>& times)
{
    return { median(times), *std::min_element(times.begin(), times.end()) };
}

KeyTime perKey(PaintTimer& painting, Qt::Key key, int presses)
{
    return keyTime(pressTimes(painting, key, presses));
}

struct KeyTimes {
    int rows = 0;
    std::vector<std::pair<const char*, KeyTime>> keys;
};

// The keys from the top of the table down, from its end up, and between
// its ends.
KeyTimes benchRowPanels(Session& session, int rows)
{
    Table banche(session, aliasTelmarLocale, "FinanziarioTmp.DB");
    banche.open();
    QWidget frame;
    TSWDBCtrlGrid* grid = bankGrid(banche, frame);
    PaintTimer painting;
    painting.show(frame);
    grid->fieldControl("NumeroCC")->setFocus();
    painting.settle();
    const int steps = std::min(500, rows / 4);
    const int pages = std::min(100, rows / 4 / panels);
    KeyTimes times { rows, {} };
    times.keys.emplace_back("Down from the top", perKey(painting, Qt::Key_Down, steps));
    times.keys.emplace_back("Page Down from the top", perKey(painting, Qt::Key_PageDown, pages));
    times.keys.emplace_back("End", perKey(painting, Qt::Key_End, 1));
    times.keys.emplace_back("Up from the end", perKey(painting, Qt::Key_Up, steps));
    times.keys.emplace_back("Page Up from the end", perKey(painting, Qt::Key_PageUp, pages));
    std::vector<double> ends, homes;
    for (int i = 0; i < 20; ++i) {
        homes.push_back(pressTimes(painting, Qt::Key_Home, 1).front());
        ends.push_back(pressTimes(painting, Qt::Key_End, 1).front());
    }
    times.keys.emplace_back("Home (from the end)", keyTime(homes));
    times.keys.emplace_back("End (from the start)", keyTime(ends));
    if (banche.fieldByName("NumeroCC").asString() != QString::asprintf("%012d", rows - 1)) {
        std::fprintf(stderr, "the grid is not on the last row\n");
        std::exit(1);
    }
    return times;
}

void reportRowPanels(const KeyTimes& few, const KeyTimes& many, DirectSqlite& db)
{
    std::vector<double> direct;
    for (int i = 0; i < 1000; ++i) {
        direct.push_back(seconds([&] {
            db.read("SELECT Riga, NumeroCC, DataValuta, DataEC, ContanteEuro FROM FinanziarioTmp "
                    "WHERE Riga > ? ORDER BY Riga LIMIT 9",
                [i](sqlite3_stmt* statement, int) { sqlite3_bind_int(statement, 1, i); });
        }));
    }
    std::printf("Row-panel grid of %d panels, painted: time per key, from the key to the panels painted, median "
                "and best of the presses\n",
        panels);
    std::printf("  %-24s %20d rows %20d rows\n", "", few.rows, many.rows);
    for (size_t i = 0; i < few.keys.size(); ++i) {
        const KeyTime& small = few.keys[i].second;
        const KeyTime& large = many.keys[i].second;
        std::printf("  %-24s %9.3f ms %9.3f ms %9.3f ms %9.3f ms\n", few.keys[i].first, small.median * 1e3,
            small.best * 1e3, large.median * 1e3, large.best * 1e3);
    }
    std::printf("  (one read of the %d rows shown, directly: %.3f ms)\n", panels, median(direct) * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    orvane::bench::preferOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = orvane::bench::scaleArgument(argc, argv);
    const int accounts = 1000000 / scale;
    const int fewTransfers = 10000 / scale;
    const int manyTransfers = 1000000 / scale;

    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    DirectSqlite archive(folder.path(), aliasTelmar);
    DirectSqlite local(folder.path(), aliasTelmarLocale);
    const double filling = seconds([&] {
        fillAccounts(archive, accounts);
        fillTransfers(local, 0, fewTransfers);
    });
    std::printf("Filled %d accounts and %d bank transfers directly in %.1f s\n", accounts, fewTransfers, filling);

    benchLookup(*session, archive, accounts);
    const KeyTimes few = benchRowPanels(*session, fewTransfers);
    fillTransfers(local, fewTransfers, manyTransfers - fewTransfers);
    const KeyTimes many = benchRowPanels(*session, manyTransfers);
    reportRowPanels(few, many, local);
    return 0;
}
