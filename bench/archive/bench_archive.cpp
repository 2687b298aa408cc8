// Measures the storage layer against the same SQL done directly on the
// SQLite C API, in the same process and on the same files:
//  - appending 100,000 receipts;
//  - 10,000 key finds in a table of 1,000,000 receipts;
//  - the advances query over 1,000,000 receipts of which 10,000 open, read
//    row by row.
// Each measure runs the two sides in turn, five times, and gives each
// side's median: the first run of either side warms its connection's page
// cache, and a moment of load on the machine spoils one run, not the figure.
#include "BenchSupport.h"
#include "DirectSqlite.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

using namespace orvane;
using orvane::bench::check;
using orvane::bench::DirectSqlite;
using orvane::bench::freshArchive;
using orvane::bench::median;
using orvane::bench::prepare;
using orvane::bench::readColumns;
using orvane::bench::scaleArgument;
using orvane::bench::seconds;

namespace {

// An optional argument divides every count, for a quick run.
int appendCount = 100000;
int tableSize = 1000000;
// Main spaces the open receipts tableSize / openAdvances rows apart: 1,000,000 / 10,000 makes
// every 100th row open.
int openAdvances = 10000;
int findCount = 10000;
// An odd count gives median a true middle: of five sorted times it takes index 2, the third
// smallest.
constexpr int rounds = 5;
// The direct reads add readColumns's sums here, so the values they fetch are put to use; being
// unsigned, it may wrap without harm.
size_t checksum = 0;

// The part of a row that changes with its number; the other columns are constants in both append
// loops. The two strings are owned, while esito points at a literal and needs no freeing.
struct Receipt {
    int numero;
    std::string polizza;
    std::string quietanza;
    double premio;
    const char* esito;
};

// Derives a row from its number alone, so the finds can rebuild the key of a stored row without
// reading it. Polizza and Quietanza together are unique: i = 4007 gives numero 5, polizza
// 00001001, quietanza 0000000003 and premio 17. With openEvery 100, row 4000 is "A" and row 4007
// is "I"; an openEvery of 0 leaves every row "I" and skips the modulo, which would divide by zero.
Receipt receiptNumber(int i, int openEvery)
{
    char polizza[16];
    char quietanza[16];
    std::snprintf(polizza, sizeof polizza, "%08d", i / 4);
    std::snprintf(quietanza, sizeof quietanza, "%010d", i % 4);
    return { 1 + i / 1000, polizza, quietanza, 10.0 + (i % 1000), (openEvery > 0 && i % openEvery == 0) ? "A" : "I" };
}

// The same day for every row, so the date never tells two receipts apart. It must stay equal to
// the QDate(2026, 12, 1) of the table side, or the two sides would store and look for different
// keys.
const char* dateOf(int)
{
    return "2026-12-01";
}

// The bind numbers in appendDirect follow this column list, counted from 1; a column moved here
// must be moved there too.
const char* insertSql = "INSERT INTO Titoli (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, "
                        "Scadenza, Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Fills Titoli directly, binding the same fifteen values the table object
// binds: the reference for appends and the fixture of the other two measures.
void appendDirect(sqlite3* db, int count, int openEvery)
{
    // One transaction around all the rows, as on the table side; otherwise SQLite would commit
    // each insert by itself and the commits would dominate the time. IMMEDIATE takes the write
    // lock here instead of at the first insert.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = prepare(db, insertSql);
    for (int i = 0; i < count; ++i) {
        const Receipt r = receiptNumber(i, openEvery);
        sqlite3_bind_int(insert, 1, 1);
        sqlite3_bind_int(insert, 2, r.numero);
        sqlite3_bind_text(insert, 3, dateOf(i), -1, SQLITE_STATIC);
        // The strings belong to r, which is gone at the end of the iteration, so SQLite is told to
        // copy them; the literals outlive the statement and are bound as STATIC, without a copy.
        sqlite3_bind_text(insert, 4, r.polizza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, r.quietanza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, "30", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, dateOf(i), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, "0001", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, dateOf(i), -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 10, r.premio);
        sqlite3_bind_double(insert, 11, 0.0);
        sqlite3_bind_text(insert, 12, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(insert, 13, "ROSSI MARIO", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 14, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(insert, 15, r.esito, -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        // A statement that has been stepped must be reset before it takes new bindings for the
        // next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

void appendThroughTable(Session& session, int count)
{
    // Opened before the first append and committed after the last post, so that all the rows share
    // one commit, like the BEGIN and COMMIT of appendDirect.
    Transaction transaction(session.database(aliasTelmar));
    Table titoli(session, aliasTelmar, QStringLiteral("Titoli.DB"));
    titoli.open();
    // The fields are looked up by name once, before the loop; the references are then reused for
    // each row, which keeps fifteen name lookups per receipt out of the figure.
    Field& cassa = titoli.fieldByName("Cassa");
    Field& numero = titoli.fieldByName("NumeroRegistrazione");
    Field& data = titoli.fieldByName("DataRegistrazione");
    Field& polizza = titoli.fieldByName("Polizza");
    Field& quietanza = titoli.fieldByName("Quietanza");
    Field& ramo = titoli.fieldByName("Ramo");
    Field& scadenza = titoli.fieldByName("Scadenza");
    Field& zona = titoli.fieldByName("Zona");
    Field& incasso = titoli.fieldByName("DataIncasso");
    Field& premio = titoli.fieldByName("Premio");
    Field& mora = titoli.fieldByName("Mora");
    Field& numeroIp = titoli.fieldByName("NumeroIP");
    Field& cognome = titoli.fieldByName("Cognome");
    Field& r23 = titoli.fieldByName("R23");
    Field& esito = titoli.fieldByName("Esito");
    const QDate day(2026, 12, 1);
    for (int i = 0; i < count; ++i) {
        const Receipt r = receiptNumber(i, 0);
        // Each receipt goes through append, the field values, then post, which closes the row
        // before the next append.
        titoli.append();
        cassa.setValue(1);
        numero.setValue(r.numero);
        data.setValue(day);
        polizza.setValue(QString::fromStdString(r.polizza));
        quietanza.setValue(QString::fromStdString(r.quietanza));
        ramo.setValue(QStringLiteral("30"));
        scadenza.setValue(day);
        zona.setValue(QStringLiteral("0001"));
        incasso.setValue(day);
        premio.setValue(r.premio);
        mora.setValue(0.0);
        numeroIp.setValue(QString());
        cognome.setValue(QStringLiteral("ROSSI MARIO"));
        r23.setValue(QString());
        esito.setValue(QString::fromLatin1(r.esito));
        titoli.post();
    }
    transaction.commit();
}

std::vector<int> randomReceipts(int count)
{
    // The fixed seed makes the picks repeat from run to run. They stay within 0 to tableSize - 1,
    // so each names a stored receipt, though one may come up twice; tableSize must already be
    // scaled and at least 1.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, tableSize - 1);
    std::vector<int> picked(count);
    for (int& i : picked)
        i = pick(random);
    return picked;
}

double findDirect(sqlite3* db, const std::vector<int>& picked)
{
    // Prepared once and run for each pick; the preparation is inside the timed work, as the
    // opening of the table is on the other side.
    sqlite3_stmt* find = prepare(db,
        "SELECT * FROM Titoli WHERE Cassa = ? AND NumeroRegistrazione = ? AND DataRegistrazione = ? "
        "AND Polizza = ? AND Quietanza = ? LIMIT 1");
    double total = 0;
    for (int i : picked) {
        const Receipt r = receiptNumber(i, 0);
        sqlite3_bind_int(find, 1, 1);
        sqlite3_bind_int(find, 2, r.numero);
        sqlite3_bind_text(find, 3, dateOf(i), -1, SQLITE_STATIC);
        sqlite3_bind_text(find, 4, r.polizza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(find, 5, r.quietanza.c_str(), -1, SQLITE_TRANSIENT);
        // A key that isn't found adds nothing to the total, so a miss on one side only shows up
        // when main compares the two sums.
        if (sqlite3_step(find) == SQLITE_ROW) {
            checksum += readColumns(find);
            // Result columns count from 0 in the table's own order, so this 10 is not bind number
            // 10 of insertSql; a change to the layout of Titoli can move it.
            total += sqlite3_column_double(find, 10);
        }
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    return total;
}

double findThroughTable(Session& session, const std::vector<int>& picked)
{
    Table titoli(session, aliasTelmar, QStringLiteral("Titoli.DB"));
    titoli.open();
    Field& premio = titoli.fieldByName("Premio");
    const QDate day(2026, 12, 1);
    double total = 0;
    for (int i : picked) {
        const Receipt r = receiptNumber(i, 0);
        // The key values go in the same order as the conditions of findDirect. After a successful
        // find, premio reads from the row found, through the reference taken before the loop.
        if (titoli.findKey(
                { 1, r.numero, day, QString::fromStdString(r.polizza), QString::fromStdString(r.quietanza) }))
            total += premio.asFloat();
    }
    return total;
}

double advancesDirect(sqlite3* db)
{
    // The same SQL text as in advancesThroughQuery, so both sides ask SQLite for the same work.
    sqlite3_stmt* query = prepare(db, "Select * from Titoli where Esito = 'A'");
    double total = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        checksum += readColumns(query);
        total += sqlite3_column_double(query, 10);
    }
    sqlite3_finalize(query);
    return total;
}

double advancesThroughQuery(Session& session)
{
    Query query(session, aliasTelmar, QStringLiteral("Select * from Titoli where Esito = 'A'"));
    double total = 0;
    for (query.open(); !query.eof(); query.next()) {
        // The values are dropped: asking for each column matches the full row read that
        // readColumns does on the direct side.
        for (int column = 0; column < query.fieldCount(); ++column)
            query.value(column);
        total += query.asFloat(QStringLiteral("Premio"));
    }
    return total;
}

// The storage layer's archive, committing as the direct connection does
// (synchronous=NORMAL): the archive's own FULL waits for the disk at each
// commit and checkpoint, which the direct loop does not.
std::unique_ptr<Session> benchArchive(const QString& folder)
{
    auto session = freshArchive(folder);
    // SQLite keeps this setting per connection and not in the file, so it has to be run on the
    // session's own connection.
    session->database(aliasTelmar).execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return session;
}

// Runs the direct work and ours in turn and reports each side's median.
void measure(const char* what, const std::function<double()>& direct, const std::function<double()>& ours)
{
    std::vector<double> directTimes;
    std::vector<double> oursTimes;
    for (int round = 0; round < rounds; ++round) {
        directTimes.push_back(direct());
        oursTimes.push_back(ours());
    }
    const double directTime = median(directTimes);
    const double oursTime = median(oursTimes);
    // The ratio is ours over direct: 1.5 s against 1.0 s prints 1.50, and a figure above 1 means
    // the storage layer is slower.
    std::printf("%-52s storage layer %8.3f s   SQLite C API %8.3f s   ratio %5.2f\n", what, oursTime, directTime,
        oursTime / directTime);
}

// Both sides append to a new archive of their own in each round.
void measureAppends()
{
    measure(
        "append 100,000 Titoli rows",
        [] {
            // Declared first so that it is destroyed last: the connections close before the folder
            // and its files are removed.
            QTemporaryDir folder;
            // Creates the tables the direct connection then fills; like the opening of that
            // connection, it stays outside the timed part.
            auto reference = freshArchive(folder.path());
            const DirectSqlite direct(folder.path(), aliasTelmar);
            return seconds([&] { appendDirect(direct.handle(), appendCount, 0); });
        },
        [] {
            QTemporaryDir folder;
            auto session = benchArchive(folder.path());
            return seconds([&] { appendThroughTable(*session, appendCount); });
        });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int scale = scaleArgument(argc, argv);
    // The counts are scaled before anything reads them. A scale of 100 leaves 1,000 appends,
    // 10,000 rows, 100 open advances and 100 finds, with the open receipts still 100 rows apart.
    appendCount /= scale;
    tableSize /= scale;
    openAdvances /= scale;
    findCount /= scale;
    measureAppends();

    QTemporaryDir bigDir;
    // Comes before the direct connection, which needs the folder and tables made here. Both then
    // stay open on the same file for the two read measures.
    auto session = benchArchive(bigDir.path());
    const DirectSqlite direct(bigDir.path(), aliasTelmar);
    sqlite3* db = direct.handle();
    std::printf("filling 1,000,000 receipts...\n");
    appendDirect(db, tableSize, tableSize / openAdvances);
    // Gathers the statistics SQLite's planner uses to choose between indexes, now that the rows
    // are in place.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);

    const std::vector<int> picked = randomReceipts(findCount);
    // Each round overwrites its side's total, so the comparison sees the last round of each.
    double directTotal = 0;
    double oursTotal = 0;
    measure(
        "10,000 key finds in 1,000,000 rows", [&] { return seconds([&] { directTotal = findDirect(db, picked); }); },
        [&] { return seconds([&] { oursTotal = findThroughTable(*session, picked); }); });
    // Exact comparison works on these doubles because each premio is a whole number from 10 to
    // 1009, and sums of this size are held without rounding.
    if (directTotal != oursTotal)
        std::printf("  totals differ: %f vs %f\n", oursTotal, directTotal);

    measure(
        "advances query, 10,000 open of 1,000,000", [&] { return seconds([&] { directTotal = advancesDirect(db); }); },
        [&] { return seconds([&] { oursTotal = advancesThroughQuery(*session); }); });
    // At full scale the open rows have premiums 10, 110, up to 910, averaging 460, so 10,000 of
    // them should total 4,600,000 on both sides.
    if (directTotal != oursTotal)
        std::printf("  totals differ: %f vs %f\n", oursTotal, directTotal);
    return 0;
}
