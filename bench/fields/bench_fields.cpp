// Measures the lists that grow with the archive, in the same process and on
// the same files as the same SQL done directly on the SQLite C API:
//  - the lookup list over 1,000,000 chart-of-accounts rows: the first
//    screenful shown, then Ctrl+End to the last rows;
//  - the row-panel grid over 10,000 bank-transfer rows: the time per key for
//    Down, Page Down, End and Home.
// An optional argument divides the row counts, for a quick run. Runs on the
// offscreen platform unless another one is asked for.
#include "fields/DBEntryEdit.h"
#include "fields/LookupGrid.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"

#include "BenchSupport.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Session.h"
#include "archive/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace orvane;
using orvane::bench::freshArchive;
using orvane::bench::median;
using orvane::bench::seconds;

namespace {

constexpr int runs = 5;

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3* openDirect(const QString& folder, const QString& alias)
{
    sqlite3* db = nullptr;
    check(sqlite3_open((folder + "/" + alias + "/tabelle.sqlite").toUtf8().constData(), &db), db);
    sqlite3_exec(
        db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr, nullptr, nullptr);
    return db;
}

// Runs a statement in one transaction once per row, the row's number bound
// by the given step.
void fillDirect(sqlite3* db, const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        bind(statement, i);
        check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Reads every column of every row of a query as text, as a list shows them.
int readDirect(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            sqlite3_column_text(statement, column);
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

void report(const char* what, double ours, double direct)
{
    std::printf(
        "%-44s grid %9.3f ms   SQLite C API %9.3f ms   ratio %6.2f\n", what, ours * 1e3, direct * 1e3, ours / direct);
}

void benchLookup(Session& session, sqlite3* db, int rows)
{
    std::vector<double> first, end, firstDirect, endDirect;
    for (int run = 0; run < runs; ++run) {
        Table conti(session, aliasTelmar, "PianoConti.DB");
        LookupGrid grid;
        grid.resize(799, 429);
        first.push_back(seconds([&] {
            conti.open();
            grid.setTable(&conti);
            grid.show();
            grid.repaint();
        }));
        end.push_back(seconds([&] {
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
            grid.repaint();
        }));
        const QString lastMastro = QString::asprintf("%02d", (rows - 1) / 10000);
        if (grid.currentIndex().row() != rows - 1 || conti.fieldByName("Mastro").asString() != lastMastro) {
            std::fprintf(stderr, "the list is not on the last row\n");
            std::exit(1);
        }
        firstDirect.push_back(seconds([&] {
            readDirect(db, "SELECT COUNT(*) FROM PianoConti");
            readDirect(db,
                "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti "
                "ORDER BY Mastro, Conto, orv_rid LIMIT 100");
        }));
        endDirect.push_back(seconds([&] {
            readDirect(db,
                "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti "
                "ORDER BY Mastro DESC, Conto DESC, orv_rid DESC LIMIT 100");
        }));
    }
    std::printf("Lookup list over %d rows (median of %d runs)\n", rows, runs);
    report("  first screenful shown", median(first), median(firstDirect));
    report("  Ctrl+End to the last rows", median(end), median(endDirect));
}

TSWDBCtrlGrid* bankGrid(Table& banche, QWidget& window)
{
    auto* grid = new TSWDBCtrlGrid(&window);
    grid->setRowCount(9);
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

void benchRowPanels(Session& session, sqlite3* db, int rows)
{
    Table banche(session, aliasTelmarLocale, "FinanziarioTmp.DB");
    banche.open();
    QWidget window;
    TSWDBCtrlGrid* grid = bankGrid(banche, window);
    window.show();
    QApplication::setActiveWindow(&window);
    grid->fieldControl("NumeroCC")->setFocus();
    const auto perKey = [&](Qt::Key key, int presses) {
        return seconds([&] {
            for (int i = 0; i < presses; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                grid->repaint();
            }
        }) / presses;
    };
    const int downs = std::min(1000, rows - 1);
    const double down = perKey(Qt::Key_Down, downs);
    const double pageDown = perKey(Qt::Key_PageDown, std::min(200, rows / 9));
    double ends = 0;
    double homes = 0;
    for (int i = 0; i < 20; ++i) {
        ends += perKey(Qt::Key_End, 1);
        homes += perKey(Qt::Key_Home, 1);
    }
    const double panelRows = seconds([&] {
        for (int i = 0; i < downs; ++i) {
            const QByteArray sql = "SELECT Riga, NumeroCC, DataValuta, DataEC, ContanteEuro FROM FinanziarioTmp "
                                   "WHERE Riga > "
                + QByteArray::number(i) + " ORDER BY Riga LIMIT 9";
            readDirect(db, sql.constData());
        }
    }) / downs;
    std::printf("Row-panel grid of 9 panels over %d rows (per key; reference: one read of the 9 rows shown)\n", rows);
    report("  Down", down, panelRows);
    report("  Page Down", pageDown, panelRows);
    report("  End", ends / 20, panelRows);
    report("  Home", homes / 20, panelRows);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int accounts = 1000000 / scale;
    const int transfers = 10000 / scale;

    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    sqlite3* archive = openDirect(folder.path(), aliasTelmar);
    sqlite3* local = openDirect(folder.path(), aliasTelmarLocale);
    const double filling = seconds([&] {
        fillDirect(archive, "INSERT INTO PianoConti (Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?)", accounts,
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
        fillDirect(local,
            "INSERT INTO FinanziarioTmp (NumeroCC, ABICAB, Ragioneria, DataValuta, DataEC, ContanteEuro) "
            "VALUES (?, '030690940', 1, '2026-03-15', '2026-03-16', ?)",
            transfers, [](sqlite3_stmt* statement, int i) {
                char numero[24];
                std::snprintf(numero, sizeof numero, "%012d", i);
                sqlite3_bind_text(statement, 1, numero, -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(statement, 2, 10.0 + i);
            });
    });
    std::printf("Filled %d accounts and %d bank transfers directly in %.1f s\n", accounts, transfers, filling);

    benchLookup(*session, archive, accounts);
    benchRowPanels(*session, local, transfers);
    sqlite3_close(archive);
    sqlite3_close(local);
    return 0;
}
