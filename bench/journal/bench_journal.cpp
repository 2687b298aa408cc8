// Measures the cash journal of one desk's day, 500 registrations, in an
// archive of 1,000,000 Movimenti and 1,000,000 Colonne rows (and as many
// Finanziario rows): read on a snapshot and written as PDF, against the same
// reads done by the same statements on the SQLite C API in one read
// transaction, and the same document printed from them, in the same process
// on the same files. "bench_journal postgres [divisor]" measures the same on
// the tests' PostgreSQL server, its direct side on libpq.
#include "BenchSupport.h"
#include "DirectSqlite.h"
#include "JournalSources.h"
#include "TestArchive.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Session.h"
#include "journal/LetturaGiornale.h"
#include "journal/StampaGiornale.h"

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace orvane;
using orvane::bench::check;
using orvane::bench::median;
using orvane::bench::prepare;
using orvane::bench::seconds;

namespace {

// An optional argument divides the archive's size, for a quick run.
int archiveRows = 1000000;
// With the number of desks this fixes how many days the archive covers; the measured journal
// always has this many registrations once its day is filled.
constexpr int perDay = 500;
constexpr int desks = 4;
// The printed heading names this count in fixed text, so the two have to be changed together.
constexpr int rounds = 7;
const QDate firstDay(2024, 1, 2);

// 1,000,000 rows over 500 registrations and 4 desks make 500 days. It is a function because main
// may still divide archiveRows; the division rounds down, so 3,000 rows give one day.
int days()
{
    return archiveRows / (perDay * desks);
}

// The middle of the archive, so rows lie before and after it. With 500 days this is 250 days after
// the first, 2024-09-08, whose registrations are numbered 125001 to 125500.
QDate measuredDay()
{
    return firstDay.addDays(days() / 2);
}

// The agency, the columns and the reason of every registration.
const char* const headerRows
    = "INSERT INTO IntestazioneAgenzia (CassaOperativa, DescrizioneAG, Indirizzo, Citta, CAP, Provincia, "
      "CodFisc, PIva, ValoreEuro) VALUES (1, 'AGENZIA DI PROVA', 'VIA ROMA 1', 'BOLOGNA', '40121', 'BO', "
      "'00000000000000AA', '00000000000', 1936.27);"
      "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('AGEN', 'CONTO AGENTI', 1);"
      "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('PREM', 'PREMI INCASSATI', 2);"
      "INSERT INTO CausaliMastrino (Causale, Descrizione) VALUES ('MO34', 'RECUPERO ANTICIPI');";

// Every desk books 500 registrations a day, one column row and one money
// row each; every fifth is paid by cheque and by transfer.
void fillArchive(sqlite3* db)
{
    // One transaction spans the whole fill; without it, SQLite would commit each insert on its
    // own, which is far slower for millions of rows.
    check(sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, headerRows, nullptr, nullptr, nullptr), db);
    sqlite3_stmt* movimento = prepare(db,
        "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, Agente, CausaleMastrino, "
        "TotaleOperazione, DescrizioneOperazione, Storno, Stornato) VALUES (?, ?, ?, '', 'MO34', ?, ?, 0, 0)");
    sqlite3_stmt* colonna = prepare(db,
        "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
        "DescrizioneOperazione, ColonnaEntrata, ColonnaUscita) VALUES (?, ?, ?, ?, ?, '0000000001', ?, ?, 0)");
    sqlite3_stmt* finanziario = prepare(db,
        "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
        "ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) VALUES (?, ?, ?, ?, ?, 1, 0, ?, 0, ?)");
    sqlite3_stmt* assegno = prepare(db,
        "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, ImportoEuro) "
        "VALUES (?, ?, ?, '0901', '02400', '000000000001', ?)");
    // The reset makes the statement ready for its next row but keeps its bindings, so the loop
    // below binds every parameter again before each step.
    auto step = [db](sqlite3_stmt* statement) {
        check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    };
    for (int day = 0; day < days(); ++day) {
        // Bound without a copy in the statements below, so it has to live through all the steps of
        // its day.
        const QByteArray date = firstDay.addDays(day).toString(Qt::ISODate).toUtf8();
        for (int desk = 1; desk <= desks; ++desk) {
            for (int k = 0; k < perDay; ++k) {
                // Numbers run on from day to day and are the same on every desk: day 0 has 1 to
                // 500, day 1 has 501 to 1000. Only Cassa tells the desks' rows apart.
                const int number = day * perDay + k + 1;
                // Amounts go from 50 to 1046: registration 5 totals 55, registration 997 totals
                // 50.
                const double total = 50 + (number % 997);
                const bool cheque = number % 5 == 0;
                char policy[16];
                std::snprintf(policy, sizeof policy, "%08d", number);
                char description[32];
                std::snprintf(description, sizeof description, "SALDO POLIZZA %08d", number);
                sqlite3_bind_int(movimento, 1, desk);
                sqlite3_bind_int(movimento, 2, number);
                sqlite3_bind_text(movimento, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_double(movimento, 4, total);
                // The buffer ends with this pass of the loop while the binding stays in the
                // statement, so SQLite is told to take its own copy.
                sqlite3_bind_text(movimento, 5, description, -1, SQLITE_TRANSIENT);
                step(movimento);
                sqlite3_bind_int(colonna, 1, desk);
                sqlite3_bind_int(colonna, 2, number);
                sqlite3_bind_text(colonna, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(colonna, 4, "AGEN", -1, SQLITE_STATIC);
                sqlite3_bind_text(colonna, 5, policy, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(colonna, 6, "COGNOME NOME", -1, SQLITE_STATIC);
                sqlite3_bind_double(colonna, 7, total);
                step(colonna);
                sqlite3_bind_int(finanziario, 1, desk);
                sqlite3_bind_int(finanziario, 2, number);
                sqlite3_bind_text(finanziario, 3, date.constData(), -1, SQLITE_STATIC);
                // DirectJournal tells a transfer from cash by this code and the account number
                // bound next. A fifth registration gets a bank account here and is read as a
                // transfer; the others get the pair that stands for cash.
                sqlite3_bind_text(finanziario, 4, cheque ? "090102400" : "000000001", -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 5, cheque ? "000000012345" : "00000000000000000000", -1, SQLITE_STATIC);
                // The transfer carries half the total, and the cheque row below the other half:
                // registration 5 has 27.5 in each. Other registrations have the full total as
                // cash.
                sqlite3_bind_double(finanziario, 6, cheque ? total / 2 : total);
                sqlite3_bind_double(finanziario, 7, 0);
                step(finanziario);
                if (!cheque)
                    continue;
                // The second money row of a fifth registration uses the cash pair with no cash and
                // half the total as a cheque, so it is summed with the cheques and not listed as a
                // transfer.
                sqlite3_bind_int(finanziario, 1, desk);
                sqlite3_bind_int(finanziario, 2, number);
                sqlite3_bind_text(finanziario, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 4, "000000001", -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 5, "00000000000000000000", -1, SQLITE_STATIC);
                sqlite3_bind_double(finanziario, 6, 0);
                sqlite3_bind_double(finanziario, 7, total / 2);
                step(finanziario);
                // The matching cheque itself, which the journal counts: 100 of them for each desk
                // and day.
                sqlite3_bind_int(assegno, 1, desk);
                sqlite3_bind_int(assegno, 2, number);
                sqlite3_bind_text(assegno, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_double(assegno, 4, total / 2);
                step(assegno);
            }
        }
    }
    for (sqlite3_stmt* statement : { movimento, colonna, finanziario, assegno })
        sqlite3_finalize(statement);
    // ANALYZE comes after the inserts so that the query planner's statistics describe the filled
    // tables.
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db);
}

// The same archive on the server, made there by the server itself.
void fillArchive(bench::DirectPostgres& server)
{
    // The cross join gives each number to every desk: 250,000 numbers and 4 desks make 1,000,000
    // rows. The text ends in its FROM clause, so a WHERE can be added after it for the fifth
    // registrations.
    const std::string registrations = "FROM generate_series(1, " + std::to_string(days() * perDay)
        + ") AS n, generate_series(1, " + std::to_string(desks) + ") AS desk";
    // Integer division puts 500 numbers on each date: n = 500 falls on the first day and n = 501
    // on the second, as in the SQLite fill.
    const std::string day
        = "DATE '" + firstDay.toString(Qt::ISODate).toStdString() + "' + (n - 1) / " + std::to_string(perDay);
    // The formulas repeat those of the SQLite loop and must change with them, or the two engines
    // would be measured on different data. Halves are divided by 2.0 because integer division
    // would turn 55 / 2 into 27.
    server.execute(std::string(headerRows)
        + "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, Agente, CausaleMastrino, "
          "TotaleOperazione, DescrizioneOperazione, Storno, Stornato) SELECT desk, n, "
        + day + ", '', 'MO34', 50 + n % 997, 'SALDO POLIZZA ' || lpad(n::text, 8, '0'), false, false " + registrations
        + "; INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
          "DescrizioneOperazione, ColonnaEntrata, ColonnaUscita) SELECT desk, n, "
        + day + ", 'AGEN', lpad(n::text, 8, '0'), '0000000001', 'COGNOME NOME', 50 + n % 997, 0 " + registrations
        + "; INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
          "ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) SELECT desk, n, "
        + day
        + ", CASE WHEN n % 5 = 0 THEN '090102400' ELSE '000000001' END, CASE WHEN n % 5 = 0 THEN '000000012345' "
          "ELSE '00000000000000000000' END, 1, 0, CASE WHEN n % 5 = 0 THEN (50 + n % 997) / 2.0 ELSE 50 + n % 997 "
          "END, 0, 0 "
        + registrations
        + "; INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
          "ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) SELECT desk, n, "
        + day + ", '000000001', '00000000000000000000', 1, 0, 0, 0, (50 + n % 997) / 2.0 " + registrations
        + " WHERE n % 5 = 0; INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, "
          "NumeroAssegno, ImportoEuro) SELECT desk, n, "
        + day + ", '0901', '02400', '000000000001', (50 + n % 997) / 2.0 " + registrations
        + " WHERE n % 5 = 0; ANALYZE");
}

// The PDF goes to memory, which keeps the speed of the disk out of the measure.
void writePdf(const GiornaleCassa& journal)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    StampaGiornale(journal).scriviPdf(buffer);
}

// The journal read and printed, against the same reads done directly and
// the same document, in turns.
template <typename Source> void measure(Session& session, Source& source)
{
    std::vector<double> oursRead, oursAll, directRead, directAll;
    // Built before the rounds, so preparing the direct statements is not part of the times, and
    // every round uses them again.
    bench::DirectJournal<Source> direct(source);
    // Each round takes all four measures, so a change in the machine's load falls on both sides
    // and not on one.
    for (int round = 0; round < rounds; ++round) {
        GiornaleCassa giornale;
        oursRead.push_back(seconds([&] { giornale = LetturaGiornale(session).leggi(1, measuredDay()); }));
        // Reads the journal again instead of printing the one just read, so this time covers
        // reading and printing together.
        oursAll.push_back(seconds([&] { writePdf(LetturaGiornale(session).leggi(1, measuredDay())); }));
        GiornaleCassa directly;
        directRead.push_back(seconds([&] { directly = direct.read(1, measuredDay()); }));
        directAll.push_back(seconds([&] { writePdf(direct.read(1, measuredDay())); }));
        // Printed once, to show that both sides found the same day: with the day filled, each
        // should report 500 registrations.
        if (round == 0)
            std::printf("the day: %d registrations, %d read directly, %.2f and %.2f euro in the totals\n",
                int(giornale.registrazioni.size()), int(directly.registrazioni.size()), giornale.totali.contanteEuro,
                directly.totali.contanteEuro);
    }
    std::printf("%-58s %10s %10s %7s\n", "measure (median of 7)", "ours", "direct", "ratio");
    // Times are kept in seconds and shown in milliseconds. The median keeps one slow round, such
    // as a first one on cold caches, from deciding the result.
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read the day's rows", median(oursRead) * 1e3,
        median(directRead) * 1e3, median(oursRead) / median(directRead));
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read and write the PDF (goal: ratio 2 at most)",
        median(oursAll) * 1e3, median(directAll) * 1e3, median(oursAll) / median(directAll));
}

int measureSqlite()
{
    QTemporaryDir folder;
    // This comes before the direct connection is opened because fillArchive only inserts rows: the
    // tables must already be in the file.
    std::unique_ptr<Session> session = bench::freshArchive(folder.path());
    sqlite3* db = nullptr;
    check(sqlite3_open((folder.path() + "/Telmar/tabelle.sqlite").toUtf8().constData(), &db), db);
    std::printf("filling %d Movimenti, Colonne and Finanziario rows in %s...\n", days() * perDay * desks,
        qPrintable(folder.path()));
    fillArchive(db);
    {
        // The inner block destroys the source, and with it finalizes its statements, before
        // sqlite3_close, which refuses to close a connection that still has any.
        bench::SqliteJournalSource source(db);
        measure(*session, source);
    }
    sqlite3_close(db);
    return 0;
}

int measurePostgres()
{
    // Without a usable server the reason goes to stderr and the program returns 1, before anything
    // is created.
    const QString unavailable = test::TestArchive::postgresUnavailable();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        return 1;
    }
    // The random suffix keeps runs on the same server from sharing a schema.
    const QString schema = QStringLiteral("bench_journal_%1").arg(QRandomGenerator::global()->generate());
    QTemporaryDir folder;
    const std::unique_ptr<Session> session = bench::freshArchive(folder.path(), { aliasTelmar, aliasTelmarLocale },
        { { aliasTelmar, test::TestArchive::postgresParams(schema) } });
    // The direct side connects to the same schema as the session, so both read the same tables.
    bench::DirectPostgres server(test::TestArchive::postgresSocket().toStdString(),
        test::TestArchive::postgresPort().toStdString(), schema.toStdString());
    std::printf("filling %d Movimenti, Colonne and Finanziario rows in schema %s on the server of %s...\n",
        days() * perDay * desks, qPrintable(schema), qPrintable(test::TestArchive::postgresSocket()));
    fillArchive(server);
    {
        bench::PostgresJournalSource source(server);
        measure(*session, source);
    }
    // The temporary folder removes itself, but the schema lives on the server and has to be
    // dropped here; CASCADE takes its tables with it.
    server.execute("DROP SCHEMA " + schema.toStdString() + " CASCADE");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QGuiApplication is constructed, so this has to come first.
    // Offscreen needs no display, and a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool postgres = argc > 1 && std::strcmp(argv[1], "postgres") == 0;
    // The divisor follows the word postgres if that is given, otherwise it is the first argument:
    // "postgres 10" leaves 100,000 rows, or 50 days. Text that is not a number converts to 0, and
    // the lower limit of 1 then keeps the full size and avoids a division by zero.
    if (argc > (postgres ? 2 : 1))
        archiveRows /= std::max(1, QByteArray(argv[postgres ? 2 : 1]).toInt());
    return postgres ? measurePostgres() : measureSqlite();
}
