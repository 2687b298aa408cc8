// Measures the reload of the open advances that every new header and every
// F2 with an empty policy run, with 10,000 and 100,000 open advances, against
// the same rows read, looked up and inserted into the work table directly on
// the SQLite C API in one transaction, in the same process on the same files
// ("bench_vellor postgres [divisor]": the archives on the tests' PostgreSQL
// server, read directly with libpq, without the main screen). The
// archive holds as many settled receipts as open ones; the historical archive
// holds a twentieth of them again as copies of open receipts, a twentieth as
// receipts settled in the archive (both passed over) and a twentieth of its
// own.
// Then the main screen opened on a 1,000,000-row Titoli with 1,000 open
// advances, until its window is painted, against that reload alone and
// against the direct SQL of that reload (which paints no window).
#include "BenchSupport.h"
#include "DirectReloadPostgres.h"
#include "SchermoVellorSenzaFinestra.h"
#include "TestArchive.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "suite/DatiAgenzia.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmVellor.h"

#include <QApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace orvane;
using orvane::bench::median;
using orvane::bench::SchermoVellorSenzaFinestra;
using orvane::bench::seconds;

namespace {

constexpr int rounds = 5;
const char* const agencyRow = "INSERT INTO IntestazioneAgenzia (CassaOperativa, DescrizioneAG, NumRegCassa1, "
                              "DataDiLavoro, ValoreEuro, FlagCoge) VALUES (1, 'AGENZIA', 100, '2026-12-14', 1936.27, "
                              "'NO')";
const char* const titoliColumns = "Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, "
                                  "Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    return statement;
}

sqlite3* openDatabase(const QString& folder)
{
    sqlite3* db = nullptr;
    check(sqlite3_open((folder + "/tabelle.sqlite").toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr,
              nullptr, nullptr),
        db);
    return db;
}

// Receipt i: policy i / 4, receipt number i % 4, registration 1 + i / 10.
void addReceipts(sqlite3* db, int from, int to, const char* esito)
{
    sqlite3_stmt* insert = prepare(db,
        std::string("INSERT INTO Titoli (") + titoliColumns
            + ") VALUES (1, ?, '2026-11-30', ?, ?, '30', '2026-11-30', '0001', '2026-11-30', ?, 0, '', "
              "'ROSSI MARIO', '', ?)");
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    char polizza[16];
    char quietanza[16];
    for (int i = from; i < to; ++i) {
        std::snprintf(polizza, sizeof polizza, "%08d", i / 4);
        std::snprintf(quietanza, sizeof quietanza, "%010d", i % 4);
        sqlite3_bind_int(insert, 1, 1 + i / 10);
        sqlite3_bind_text(insert, 2, polizza, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, quietanza, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, 10.0 + i % 1000);
        sqlite3_bind_text(insert, 5, esito, -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db);
}

bool found(sqlite3_stmt* lookup, sqlite3_stmt* row, sqlite3* db)
{
    for (int column = 0; column < 5; ++column)
        sqlite3_bind_value(lookup, column + 1, sqlite3_column_value(row, column));
    const int rc = sqlite3_step(lookup);
    check(rc, db);
    sqlite3_reset(lookup);
    return rc == SQLITE_ROW;
}

// The reload done directly, with the lookups the program makes: the
// settlements still to carry into the historical archive, then in one
// transaction on the work tables the open receipts of the archive, and
// those of the historical archive that the archive does not hold and no
// such settlement names.
class DirectReload {
public:
    DirectReload(sqlite3* archive, sqlite3* historical, sqlite3* local)
        : m_archive(archive)
        , m_historical(historical)
        , m_local(local)
    {
        const std::string select = std::string("SELECT ") + titoliColumns + " FROM Titoli WHERE Esito = 'A'";
        m_selectArchive = prepare(archive, select);
        m_selectHistorical = prepare(historical, select);
        m_inArchive = prepare(archive,
            "SELECT Esito FROM Titoli WHERE Cassa = ? AND NumeroRegistrazione = ? AND DataRegistrazione = ? AND "
            "Polizza = ? AND Quietanza = ?");
        m_pending = prepare(archive,
            "SELECT Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, CassaSaldo, NumeroSaldo, "
            "DataSaldo, Aggiornato, Esito FROM SaldiStorico WHERE Aggiornato = 0 ORDER BY Aggiornato, orv_rid");
        m_insert = prepare(local,
            std::string("INSERT INTO Vellor (") + titoliColumns
                + ", Storico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }
    ~DirectReload()
    {
        for (sqlite3_stmt* statement : { m_selectArchive, m_selectHistorical, m_inArchive, m_pending, m_insert })
            sqlite3_finalize(statement);
    }

    void reload()
    {
        const std::set<std::string> pending = pendingKeys();
        check(sqlite3_exec(m_local, "BEGIN IMMEDIATE; DELETE FROM Vellor;", nullptr, nullptr, nullptr), m_local);
        while (sqlite3_step(m_selectArchive) == SQLITE_ROW)
            insert(m_selectArchive, 0);
        sqlite3_reset(m_selectArchive);
        while (sqlite3_step(m_selectHistorical) == SQLITE_ROW) {
            if (!found(m_inArchive, m_selectHistorical, m_archive) && !pending.count(keyText(m_selectHistorical)))
                insert(m_selectHistorical, 1);
        }
        sqlite3_reset(m_selectHistorical);
        check(sqlite3_exec(m_local, "COMMIT", nullptr, nullptr, nullptr), m_local);
    }

private:
    // A receipt's key, its first five columns, as one text.
    static std::string keyText(sqlite3_stmt* row)
    {
        std::string key;
        for (int column = 0; column < 5; ++column) {
            const unsigned char* value = sqlite3_column_text(row, column);
            key.append(value ? reinterpret_cast<const char*>(value) : "").push_back('|');
        }
        return key;
    }

    std::set<std::string> pendingKeys()
    {
        std::set<std::string> keys;
        while (sqlite3_step(m_pending) == SQLITE_ROW)
            keys.insert(keyText(m_pending));
        sqlite3_reset(m_pending);
        return keys;
    }

    void insert(sqlite3_stmt* row, int storico)
    {
        for (int column = 0; column < 15; ++column)
            sqlite3_bind_value(m_insert, column + 1, sqlite3_column_value(row, column));
        sqlite3_bind_int(m_insert, 16, storico);
        check(sqlite3_step(m_insert), m_local);
        sqlite3_reset(m_insert);
    }

    sqlite3* m_archive;
    sqlite3* m_historical;
    sqlite3* m_local;
    sqlite3_stmt* m_selectArchive;
    sqlite3_stmt* m_selectHistorical;
    sqlite3_stmt* m_inArchive;
    sqlite3_stmt* m_pending;
    sqlite3_stmt* m_insert;
};

int listed(Session& session)
{
    Table vellor(session, aliasTelmarLocale, QStringLiteral("Vellor"));
    vellor.open();
    return vellor.recordCount();
}

// The three locations in one temporary folder, every table created, the
// agency record written.
std::unique_ptr<Session> createArchive(const QString& folder)
{
    std::unique_ptr<Session> session
        = bench::freshArchive(folder, { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico });
    sqlite3* archive = openDatabase(folder + "/" + aliasTelmar);
    check(sqlite3_exec(archive, agencyRow, nullptr, nullptr, nullptr), archive);
    sqlite3_close(archive);
    return session;
}

// The new header and the F2 reload of the program against the direct
// reload, in turns on the same archive.
void measureReload(Session& session, int open, const std::function<void()>& directReload)
{
    std::vector<double> header;
    std::vector<double> reload;
    std::vector<double> direct;
    int ours = 0;
    int theirs = 0;
    {
        TDmVellor dm(session);
        dm.AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        // No policy set: its reload takes every open advance, as a new header does.
        SchermoVellorSenzaFinestra screen(dm);
        dm.collegaSchermo(&screen);
        dm.InizializzaTabelle();
        Table& movimentiTmp = dm.TbMovimentiTmp();
        for (int round = 0; round < rounds; ++round) {
            header.push_back(seconds([&] {
                movimentiTmp.emptyTable();
                movimentiTmp.open();
                movimentiTmp.append();
            }));
            reload.push_back(seconds([&] { dm.CaricaAnticipi(QString()); }));
            ours = listed(session);
            direct.push_back(seconds(directReload));
        }
        theirs = listed(session);
    }
    std::printf("%d open advances (%d listed, direct %d; median of %d rounds):\n", open, ours, theirs, rounds);
    const double directMedian = median(direct);
    std::printf("  %-44s %9.1f ms\n", "direct SQL, one transaction", directMedian * 1000);
    const std::pair<const char*, const std::vector<double>*> measures[] {
        { "new header (MovimentiTmp row, reload)", &header }, { "F2 reload, policy empty", &reload }
    };
    for (const auto& [what, times] : measures)
        std::printf("  %-44s %9.1f ms   ratio %5.2f\n", what, median(*times) * 1000, median(*times) / directMedian);
}

void measure(int open)
{
    QTemporaryDir folder;
    const std::unique_ptr<Session> session = createArchive(folder.path());

    sqlite3* archive = openDatabase(folder.path() + "/" + aliasTelmar);
    sqlite3* historical = openDatabase(folder.path() + "/" + aliasTelmarStorico);
    sqlite3* local = openDatabase(folder.path() + "/" + aliasTelmarLocale);
    addReceipts(archive, 0, open, "A");
    addReceipts(archive, open, 2 * open, "I");
    addReceipts(historical, open - open / 20, open + open / 20, "A");
    addReceipts(historical, 2 * open, 2 * open + open / 20, "A");
    {
        DirectReload directReload(archive, historical, local);
        measureReload(*session, open, [&] { directReload.reload(); });
    }
    for (sqlite3* db : { archive, historical, local })
        sqlite3_close(db);
}

// The same on the PostgreSQL server of the tests (ORVANE_PG_SOCKET): the
// archive and the historical archive in schemas of their own, the work
// tables on SQLite as on a desk.
int measurePostgres(int open)
{
    const QString schema = QStringLiteral("bench_vellor_%1").arg(QRandomGenerator::global()->generate());
    const QString historicalSchema = schema + QStringLiteral("_storico");
    QTemporaryDir folder;
    const std::unique_ptr<Session> session
        = bench::freshArchive(folder.path(), { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico },
            { { aliasTelmar, test::TestArchive::postgresParams(schema) },
                { aliasTelmarStorico, test::TestArchive::postgresParams(historicalSchema) } });
    const std::string socket = test::TestArchive::postgresSocket().toStdString();
    const std::string port = test::TestArchive::postgresPort().toStdString();
    bench::DirectPostgres archive(socket, port, schema.toStdString());
    bench::DirectPostgres historical(socket, port, historicalSchema.toStdString());
    archive.execute(agencyRow);
    bench::addReceipts(archive, 0, open, "A");
    bench::addReceipts(archive, open, 2 * open, "I");
    bench::addReceipts(historical, open - open / 20, open + open / 20, "A");
    bench::addReceipts(historical, 2 * open, 2 * open + open / 20, "A");
    sqlite3* local = openDatabase(folder.path() + "/" + aliasTelmarLocale);
    {
        bench::DirectReloadPostgres directReload(archive, historical, local);
        measureReload(*session, open, [&] { directReload.reload(); });
    }
    sqlite3_close(local);
    for (const QString& dropped : { schema, historicalSchema })
        archive.execute("DROP SCHEMA " + dropped.toStdString() + " CASCADE");
    return 0;
}

// The main screen from its creation to its first painted frame: the work
// tables initialised, a new header (which reloads every open advance) and
// the window drawn.
double openScreen(TDmVellor& dm, const DatiAgenzia& agenzia)
{
    return seconds([&] {
        TFrmVellor screen(dm, agenzia);
        screen.show();
        QApplication::processEvents();
        screen.repaint();
    });
}

void measureOpening(int receipts, int open)
{
    QTemporaryDir folder;
    const std::unique_ptr<Session> session = createArchive(folder.path());
    sqlite3* archive = openDatabase(folder.path() + "/" + aliasTelmar);
    sqlite3* historical = openDatabase(folder.path() + "/" + aliasTelmarStorico);
    sqlite3* local = openDatabase(folder.path() + "/" + aliasTelmarLocale);
    addReceipts(archive, 0, open, "A");
    addReceipts(archive, open, receipts, "I");

    std::vector<double> reload;
    std::vector<double> opening;
    std::vector<double> direct;
    {
        TDmVellor dm(*session);
        dm.AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        const DatiAgenzia agenzia = *LeggiDatiAgenzia(dm.TbAgenzia());
        openScreen(dm, agenzia);
        DirectReload directReload(archive, historical, local);
        for (int round = 0; round < rounds; ++round) {
            opening.push_back(openScreen(dm, agenzia));
            reload.push_back(seconds([&] { dm.CaricaAnticipi(QString()); }));
            direct.push_back(seconds([&] { directReload.reload(); }));
        }
    }
    for (sqlite3* db : { archive, historical, local })
        sqlite3_close(db);
    std::printf("main screen on %d receipts, %d open (median of %d rounds):\n", receipts, open, rounds);
    const double reloadMedian = median(reload);
    const double directMedian = median(direct);
    std::printf("  %-44s %9.1f ms\n", "reload of the open advances alone", reloadMedian * 1000);
    std::printf("  %-44s %9.1f ms\n", "direct SQL of that reload", directMedian * 1000);
    std::printf("  %-44s %9.1f ms   ratio %5.2f\n", "main screen opened and painted", median(opening) * 1000,
        median(opening) / reloadMedian);
    std::printf(
        "  %-44s %9s      ratio %5.2f\n", "  against the direct SQL of its reload", "", median(opening) / directMedian);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const bool postgres = argc > 1 && std::strcmp(argv[1], "postgres") == 0;
    int divisor = 1;
    if (argc > (postgres ? 2 : 1))
        divisor = std::max(1, std::atoi(argv[postgres ? 2 : 1]));
    if (postgres) {
        const QString unavailable = test::TestArchive::postgresUnavailable();
        if (!unavailable.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(unavailable));
            return 1;
        }
        for (int open : { 10000, 100000 })
            measurePostgres(open / divisor);
        return 0;
    }
    for (int open : { 10000, 100000 })
        measure(open / divisor);
    measureOpening(1000000 / divisor, 1000 / divisor);
    return 0;
}
