// Measures the chart-of-accounts search of the ledger posting over a chart of
// 1,000,000 accounts, with 1,000,000 ledger rows in Coge beside it: from F4
// to the search window shown and painted on its first screenful, for the
// ranges the operator's typing gives, next to the same rows read directly on
// the SQLite C API in the same process (the count the list needs and the
// first page of the range in key order) and painted in a plain table view
// made like the search's list, shown from nothing as the search is. An
// optional argument divides the row counts, for a quick run. Runs on the
// offscreen platform unless another one is asked for.
#include "ledger/TDmCoge.h"
#include "ledger/TFrmRPCN.h"

#include "fields/LookupGrid.h"

#include "BenchSupport.h"
#include "DirectRows.h"
#include "DirectSqlite.h"
#include "PaintTimer.h"
#include "PlainList.h"
#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Table.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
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

constexpr int runs = 11;
constexpr char countSql[] = "SELECT COUNT(*) FROM PianoConti WHERE Mastro >= ? AND Conto >= ?";
constexpr char firstPageSql[] = "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti "
                                "WHERE Mastro >= ? AND Conto >= ? ORDER BY Mastro, Conto, orv_rid LIMIT 100";

// Binds the range typed as the first two values of a statement.
DirectSqlite::Bind bindRange(const FiltroConti& filtro)
{
    return [mastro = filtro.mastro.toUtf8(), conto = filtro.conto.toUtf8()](sqlite3_stmt* statement, int) {
        sqlite3_bind_text(statement, 1, mastro.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, conto.constData(), -1, SQLITE_TRANSIENT);
    };
}

void fillArchive(DirectSqlite& db, int accounts, int ledgerRows)
{
    db.execute(
        "INSERT INTO IntestazioneAgenzia (CassaOperativa, MastroContoAgenti, FlagCoge) VALUES (1, '2005', 'SI')");
    db.fill("INSERT INTO PianoConti (Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?)", accounts,
        [](sqlite3_stmt* statement, int i) {
            char mastro[8];
            char conto[16];
            char descrizione[48];
            std::snprintf(mastro, sizeof mastro, "%02d", i / 10000 % 100);
            std::snprintf(conto, sizeof conto, "%02d%04d", i / 100 % 100, i % 100);
            std::snprintf(descrizione, sizeof descrizione, "CONTO DI PROVA NUMERO %d", i);
            sqlite3_bind_text(statement, 1, mastro, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, conto, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, descrizione, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 4, "P", -1, SQLITE_STATIC);
        });
    db.fill("INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, Causale, DaAvConto, "
            "DaAvContropartita, ImportoEntrata, ImportoUscita, Contropartita, Flag) "
            "VALUES (1, ?, '2026-12-14', '20050012', '001', 'a', 'd', ?, 0, '10010001', 0)",
        ledgerRows, [](sqlite3_stmt* statement, int i) {
            sqlite3_bind_int(statement, 1, i / 2 + 1);
            sqlite3_bind_double(statement, 2, 10.0 + i % 1000);
        });
    db.fill("INSERT INTO CausaliCoge (Codice, Classe, Descrizione, DaAv1, Conto1, DaAv2, Conto2) "
            "VALUES (?, 'AG', 'CAUSALE DI PROVA', 'd', '10010001', 'a', '20050012')",
        100, [](sqlite3_stmt* statement, int i) {
            char codice[8];
            std::snprintf(codice, sizeof codice, "%03d", i);
            sqlite3_bind_text(statement, 1, codice, -1, SQLITE_TRANSIENT);
        });
}

// Median and best of each: on a machine shared with other work a few runs
// are lifted by waiting for the processor.
void report(const char* what, const std::vector<double>& ours, const std::vector<double>& direct)
{
    const double oursBest = *std::min_element(ours.begin(), ours.end());
    const double directBest = *std::min_element(direct.begin(), direct.end());
    std::printf("%s\n    median: search %8.2f ms   direct, painted %8.2f ms   ratio %5.2f\n"
                "    best:   search %8.2f ms   direct, painted %8.2f ms   ratio %5.2f\n",
        what, median(ours) * 1e3, median(direct) * 1e3, median(ours) / median(direct), oursBest * 1e3, directBest * 1e3,
        oursBest / directBest);
}

// From F4 to the window painted on its first rows, against the count and
// the first page of the same range read directly and painted in a plain
// list of its own window, made like the search's list.
void benchSearch(TDmCoge& dm, DirectSqlite& db, PaintTimer& painting, const char* what, const FiltroConti& filtro)
{
    std::vector<double> ours, direct;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TFrmRPCN> ricerca;
        ours.push_back(painting.timePainted([&] {
            ricerca = std::make_unique<TFrmRPCN>(dm, filtro, false);
            ricerca->show();
        }));
        const LookupGrid& griglia = *ricerca->griglia();
        shown = griglia.model()->rowCount();
        const int visible = PlainList::visibleRows(griglia);
        // Hidden, so that the plain list's window does not make it repaint
        // as it loses the focus.
        ricerca->hide();
        painting.settle();
        DirectRows rows({ 1, 2, 3, 4 }, PlainList::titles(griglia));
        std::unique_ptr<PlainList> plain;
        int counted = 0;
        direct.push_back(painting.timePainted([&] {
            counted = db.number(countSql, bindRange(filtro));
            plain = std::make_unique<PlainList>(griglia, rows);
            plain->showRows(counted, 0, db.texts(firstPageSql, bindRange(filtro)));
            plain->show();
        }));
        if (shown != counted || PlainList::visibleRows(*plain) != visible) {
            std::fprintf(stderr, "the search lists %d rows, %d visible; the range has %d, the plain list shows %d\n",
                shown, visible, counted, PlainList::visibleRows(*plain));
            std::exit(1);
        }
    }
    char line[128];
    std::snprintf(line, sizeof line, "  %s (%d rows)", what, shown);
    report(line, ours, direct);
}

} // namespace

int main(int argc, char** argv)
{
    orvane::bench::preferOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = orvane::bench::scaleArgument(argc, argv);
    const int accounts = 1000000 / scale;
    const int ledgerRows = 1000000 / scale;

    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    DirectSqlite archive(folder.path(), aliasTelmar);
    const double filling = seconds([&] { fillArchive(archive, accounts, ledgerRows); });
    std::printf("Filled %d accounts and %d ledger rows directly in %.1f s\n", accounts, ledgerRows, filling);

    TDmCoge dm(*session);
    dm.TbCogeTmp().append();
    PaintTimer painting;
    std::printf("Chart-of-accounts search, first screenful painted (%d runs)\n", runs);
    benchSearch(dm, archive, painting, "nothing typed", { QString(), QString() });
    benchSearch(dm, archive, painting, "mastro 20 and conto 05 typed", { QStringLiteral("20"), QStringLiteral("05") });
    benchSearch(dm, archive, painting, "mastro 50, conto 50, sottoconto 0050 typed",
        { QStringLiteral("50"), QStringLiteral("500050") });
    benchSearch(dm, archive, painting, "mastro 99, conto 99 typed", { QStringLiteral("99"), QStringLiteral("99") });
    benchSearch(dm, archive, painting, "a range with no account: the window alone",
        { QStringLiteral("99"), QStringLiteral("999999") });
    return 0;
}
