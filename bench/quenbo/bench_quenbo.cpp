// Measures Quenbo's search over 1,000,000 ledger rows, in the same process
// and on the same file as the same SQL done directly on the SQLite C API:
//  - a search with no criteria, from the button to its first screen of
//    rows painted in the search window, against counting the rows, reading
//    that first screen directly and painting it in a plain table view made
//    like the search's list;
//  - the memory of the process before the search, after it and after
//    paging to the last row and back: the rows are read a page at a time,
//    never the whole table.
// An optional argument divides the row count, for a quick run. Runs on the
// offscreen platform unless another one is asked for.
#include "fields/LookupGrid.h"
#include "quenbo/TDmQuenbo.h"
#include "quenbo/TFrmRMovimentiCoge.h"

#include "BenchSupport.h"
#include "DirectRows.h"
#include "DirectSqlite.h"
#include "PaintTimer.h"
#include "PlainList.h"
#include "archive/Aliases.h"
#include "archive/Session.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>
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
// The columns of a row as the table reads it.
constexpr char firstPageSql[]
    = "SELECT Cassa, NumeroRegistrazione, DataRegistrazione, Riga, Conto, NumeroDocumento, DataDocumento, "
      "Riferimento, Anno, Causale, DescrizioneCausale, DescrizioneAggiuntiva, DaAvConto, DaAvContropartita, "
      "ImportoEntrata, ImportoUscita, Contropartita, Abbuono, Varie, Flag FROM Coge "
      "ORDER BY Cassa, NumeroRegistrazione, DataRegistrazione, Riga LIMIT 100";

// A million registrations of four desks over a year, one ledger row each.
void fill(DirectSqlite& db, int rows)
{
    db.fill("INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, Causale, DescrizioneCausale, "
            "DaAvConto, DaAvContropartita, ImportoEntrata, ImportoUscita, Contropartita, Flag) "
            "VALUES (?, ?, ?, '10200001', 'C01', 'INCASSO PREMI DI PROVA', 'd', 'a', ?, 0, '20100002', 0)",
        rows, [](sqlite3_stmt* statement, int i) {
            char data[16];
            std::snprintf(data, sizeof data, "2026-%02d-%02d", 1 + (i / 28) % 12, 1 + i % 28);
            sqlite3_bind_int(statement, 1, 1 + i % 4);
            sqlite3_bind_int(statement, 2, i / 4);
            sqlite3_bind_text(statement, 3, data, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, 4, 10.0 + i % 1000);
        });
}

// The resident memory of the process, in megabytes.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void benchSearch(Session& session, DirectSqlite& db, int rows)
{
    std::vector<double> ours, direct;
    double before = 0, afterSearch = 0, afterPaging = 0;
    PaintTimer painting;
    for (int run = 0; run < runs; ++run) {
        TDmQuenbo dm(session);
        TFrmRMovimentiCoge search(dm);
        painting.show(search);
        auto* grid = search.findChild<LookupGrid*>(QStringLiteral("GrigliaCoge"));
        before = residentMb();
        ours.push_back(painting.timePainted([&] { search.AvviaRicerca(); }));
        if (grid->model()->rowCount() != rows) {
            std::fprintf(stderr, "the search lists %d rows, not %d\n", grid->model()->rowCount(), rows);
            std::exit(1);
        }
        afterSearch = residentMb();
        const int visible = PlainList::visibleRows(*grid);
        grid->setFocus();
        painting.timePainted([] { sendKey(Qt::Key_End, Qt::ControlModifier); });
        painting.timePainted([] { sendKey(Qt::Key_Home, Qt::ControlModifier); });
        afterPaging = residentMb();
        // Hidden, so that the plain list's window does not make it repaint
        // as it loses the focus.
        search.hide();
        // The list shows Cassa, NumeroRegistrazione, DataRegistrazione,
        // Causale, DescrizioneCausale, Conto and Contropartita.
        DirectRows directRows({ 0, 1, 2, 9, 10, 4, 16 }, PlainList::titles(*grid));
        PlainList plain(*grid, directRows);
        painting.show(plain);
        plain.setFocus();
        direct.push_back(painting.timePainted([&] {
            const int count = db.number("SELECT COUNT(*) FROM Coge");
            plain.showRows(count, 0, db.texts(firstPageSql));
        }));
        if (PlainList::visibleRows(plain) != visible) {
            std::fprintf(
                stderr, "the search shows %d rows, the plain list %d\n", visible, PlainList::visibleRows(plain));
            std::exit(1);
        }
    }
    std::printf("Search with no criteria over %d Coge rows (median of %d runs)\n", rows, runs);
    std::printf("  first screen painted        ours %9.3f ms   direct, painted %9.3f ms   ratio %6.2f\n",
        median(ours) * 1e3, median(direct) * 1e3, median(ours) / median(direct));
    std::printf("  resident memory (last run)  before %.1f MB, after the search %.1f MB, after Ctrl+End and "
                "Ctrl+Home %.1f MB\n",
        before, afterSearch, afterPaging);
}

} // namespace

int main(int argc, char** argv)
{
    orvane::bench::preferOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = orvane::bench::scaleArgument(argc, argv);
    const int rows = 1000000 / scale;
    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    DirectSqlite archive(folder.path(), aliasTelmar);
    const double filling = seconds([&] { fill(archive, rows); });
    std::printf("Filled %d ledger rows directly in %.1f s\n", rows, filling);
    benchSearch(*session, archive, rows);
    return 0;
}
