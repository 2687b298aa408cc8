// Measures Quenbo's search over 1,000,000 ledger rows, in the same process
// and on the same file as the same SQL done directly on the SQLite C API:
//  - a search with no criteria, from the button to its first screen of
//    rows painted in the search window, against counting the rows and
//    reading that first screen directly;
//  - the memory of the process before the search, after it and after
//    paging to the last row and back: the rows are read a page at a time,
//    never the whole table.
// An optional argument divides the row count, for a quick run. Runs on the
// offscreen platform unless another one is asked for.
#include "fields/LookupGrid.h"
#include "quenbo/TDmQuenbo.h"
#include "quenbo/TFrmRMovimentiCoge.h"

#include "BenchSupport.h"
#include "archive/Aliases.h"
#include "archive/Session.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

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

sqlite3* openDirect(const QString& folder)
{
    sqlite3* db = nullptr;
    check(sqlite3_open((folder + "/" + aliasTelmar + "/tabelle.sqlite").toUtf8().constData(), &db), db);
    sqlite3_exec(
        db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr, nullptr, nullptr);
    return db;
}

// A million registrations of four desks over a year, one ledger row each.
void fill(sqlite3* db, int rows)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, Causale, DescrizioneCausale, "
              "DaAvConto, DaAvContropartita, ImportoEntrata, ImportoUscita, Contropartita, Flag) "
              "VALUES (?, ?, ?, '10200001', 'C01', 'INCASSO PREMI DI PROVA', 'd', 'a', ?, 0, '20100002', 0)",
              -1, &statement, nullptr),
        db);
    for (int i = 0; i < rows; ++i) {
        char data[16];
        std::snprintf(data, sizeof data, "2026-%02d-%02d", 1 + (i / 28) % 12, 1 + i % 28);
        sqlite3_bind_int(statement, 1, 1 + i % 4);
        sqlite3_bind_int(statement, 2, i / 4);
        sqlite3_bind_text(statement, 3, data, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 4, 10.0 + i % 1000);
        check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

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

// The resident memory of the process, in megabytes.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

void benchSearch(Session& session, sqlite3* db, int rows)
{
    std::vector<double> ours, direct;
    double before = 0, afterSearch = 0, afterPaging = 0;
    for (int run = 0; run < runs; ++run) {
        TDmQuenbo dm(session);
        TFrmRMovimentiCoge search(dm);
        search.show();
        QApplication::processEvents();
        auto* grid = search.findChild<LookupGrid*>(QStringLiteral("GrigliaCoge"));
        before = residentMb();
        ours.push_back(seconds([&] {
            search.AvviaRicerca();
            grid->repaint();
        }));
        if (grid->model()->rowCount() != rows) {
            std::fprintf(stderr, "the search lists %d rows, not %d\n", grid->model()->rowCount(), rows);
            std::exit(1);
        }
        afterSearch = residentMb();
        grid->setFocus();
        key(grid, Qt::Key_End, Qt::ControlModifier);
        grid->repaint();
        key(grid, Qt::Key_Home, Qt::ControlModifier);
        grid->repaint();
        afterPaging = residentMb();
        direct.push_back(seconds([&] {
            readDirect(db, "SELECT COUNT(*) FROM Coge");
            readDirect(db,
                "SELECT Cassa, NumeroRegistrazione, DataRegistrazione, Riga, Conto, NumeroDocumento, DataDocumento, "
                "Riferimento, Anno, Causale, DescrizioneCausale, DescrizioneAggiuntiva, DaAvConto, DaAvContropartita, "
                "ImportoEntrata, ImportoUscita, Contropartita, Abbuono, Varie, Flag FROM Coge "
                "ORDER BY Cassa, NumeroRegistrazione, DataRegistrazione, Riga LIMIT 100");
        }));
    }
    std::printf("Search with no criteria over %d Coge rows (median of %d runs)\n", rows, runs);
    std::printf("  first screen painted        ours %9.3f ms   SQLite C API %9.3f ms   ratio %6.2f\n",
        median(ours) * 1e3, median(direct) * 1e3, median(ours) / median(direct));
    std::printf("  resident memory (last run)  before %.1f MB, after the search %.1f MB, after Ctrl+End and "
                "Ctrl+Home %.1f MB\n",
        before, afterSearch, afterPaging);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int rows = 1000000 / scale;
    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    sqlite3* archive = openDirect(folder.path());
    const double filling = seconds([&] { fill(archive, rows); });
    std::printf("Filled %d ledger rows directly in %.1f s\n", rows, filling);
    benchSearch(*session, archive, rows);
    sqlite3_close(archive);
    return 0;
}
