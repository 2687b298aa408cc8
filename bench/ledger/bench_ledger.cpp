// Measures the chart-of-accounts search of the ledger posting over a chart of
// 1,000,000 accounts, with 1,000,000 ledger rows in Coge beside it: from F4
// to the search window shown and painted on its first screenful, for the
// ranges the operator's typing gives, next to the same rows read directly on
// the SQLite C API in the same process (the count the list needs and the
// first page of the range in key order). An optional argument divides the
// row counts, for a quick run. Runs on the offscreen platform unless another
// one is asked for.
#include "ledger/TDmCoge.h"
#include "ledger/TFrmRPCN.h"

#include "fields/LookupGrid.h"

#include "BenchSupport.h"
#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Table.h"

#include <QApplication>
#include <QTemporaryDir>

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

constexpr int runs = 11;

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

// Reads every column of every row of a query with the range bound, as text.
int readDirect(sqlite3* db, const char* sql, const FiltroConti& filtro)
{
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    const QByteArray mastro = filtro.mastro.toUtf8();
    const QByteArray conto = filtro.conto.toUtf8();
    sqlite3_bind_text(statement, 1, mastro.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, conto.constData(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            sqlite3_column_text(statement, column);
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

void fillArchive(sqlite3* db, int accounts, int ledgerRows)
{
    check(sqlite3_exec(db,
              "INSERT INTO IntestazioneAgenzia (CassaOperativa, MastroContoAgenti, FlagCoge) VALUES (1, '2005', 'SI')",
              nullptr, nullptr, nullptr),
        db);
    fillDirect(db, "INSERT INTO PianoConti (Mastro, Conto, Descrizione, Tipo) VALUES (?, ?, ?, ?)", accounts,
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
    fillDirect(db,
        "INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, Causale, DaAvConto, "
        "DaAvContropartita, ImportoEntrata, ImportoUscita, Contropartita, Flag) "
        "VALUES (1, ?, '2026-12-14', '20050012', '001', 'a', 'd', ?, 0, '10010001', 0)",
        ledgerRows, [](sqlite3_stmt* statement, int i) {
            sqlite3_bind_int(statement, 1, i / 2 + 1);
            sqlite3_bind_double(statement, 2, 10.0 + i % 1000);
        });
    fillDirect(db,
        "INSERT INTO CausaliCoge (Codice, Classe, Descrizione, DaAv1, Conto1, DaAv2, Conto2) "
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
    std::printf("%s\n    median: search %8.2f ms   SQLite C API %8.2f ms   ratio %5.2f\n"
                "    best:   search %8.2f ms   SQLite C API %8.2f ms   ratio %5.2f\n",
        what, median(ours) * 1e3, median(direct) * 1e3, median(ours) / median(direct), oursBest * 1e3, directBest * 1e3,
        oursBest / directBest);
}

// From F4 to the window painted on its first rows, against the count and
// the first page of the same range read directly.
void benchSearch(TDmCoge& dm, sqlite3* db, const char* what, const FiltroConti& filtro)
{
    std::vector<double> ours, direct;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(seconds([&] {
            TFrmRPCN ricerca(dm, filtro, false);
            ricerca.show();
            ricerca.repaint();
            shown = ricerca.griglia()->model()->rowCount();
        }));
        int counted = 0;
        direct.push_back(seconds([&] {
            sqlite3_stmt* statement = nullptr;
            check(sqlite3_prepare_v2(
                      db, "SELECT COUNT(*) FROM PianoConti WHERE Mastro >= ? AND Conto >= ?", -1, &statement, nullptr),
                db);
            const QByteArray mastro = filtro.mastro.toUtf8();
            const QByteArray conto = filtro.conto.toUtf8();
            sqlite3_bind_text(statement, 1, mastro.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, conto.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(statement);
            counted = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
            readDirect(db,
                "SELECT orv_rid, Mastro, Conto, Descrizione, Tipo FROM PianoConti WHERE Mastro >= ? AND Conto >= ? "
                "ORDER BY Mastro, Conto, orv_rid LIMIT 100",
                filtro);
        }));
        if (shown != counted) {
            std::fprintf(stderr, "the search lists %d rows, the range has %d\n", shown, counted);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int accounts = 1000000 / scale;
    const int ledgerRows = 1000000 / scale;

    QTemporaryDir folder;
    std::unique_ptr<Session> session = freshArchive(folder.path());
    sqlite3* archive = openDirect(folder.path(), aliasTelmar);
    const double filling = seconds([&] { fillArchive(archive, accounts, ledgerRows); });
    std::printf("Filled %d accounts and %d ledger rows directly in %.1f s\n", accounts, ledgerRows, filling);

    TDmCoge dm(*session);
    dm.TbCogeTmp().append();
    std::printf("Chart-of-accounts search, first screenful painted (%d runs)\n", runs);
    benchSearch(dm, archive, "nothing typed", { QString(), QString() });
    benchSearch(dm, archive, "mastro 20 and conto 05 typed", { QStringLiteral("20"), QStringLiteral("05") });
    benchSearch(
        dm, archive, "mastro 50, conto 50, sottoconto 0050 typed", { QStringLiteral("50"), QStringLiteral("500050") });
    benchSearch(dm, archive, "mastro 99, conto 99 typed", { QStringLiteral("99"), QStringLiteral("99") });
    benchSearch(
        dm, archive, "a range with no account: the window alone", { QStringLiteral("99"), QStringLiteral("999999") });
    sqlite3_close(archive);
    return 0;
}
