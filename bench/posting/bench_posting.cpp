// Measures the posting of one advance settlement (20 settled receipts, cash,
// 10 cheques, 3 bank transfers) into an archive of 1,000,000 Colonne and
// 1,000,000 Titoli rows, against the same inserts and updates done directly
// on the SQLite C API in one transaction, in the same process on the same
// files, once with the archive's commits waiting for the disk
// (synchronous=FULL, as the programs run) and once without (NORMAL). The
// posting also empties the work tables and starts the next registration,
// whose header reloads the open advances; its direct side does the same
// (the agency row read, the open advances listed again). Last, a day of postings with
// readers open reports how large the write-ahead log grows.
//
// "bench_posting postgres [divisor]" measures the same posting on an archive
// on the PostgreSQL server of ORVANE_PG_SOCKET (run it with fsync on, see
// the README), against the same statements sent directly with libpq,
// prepared once, in one transaction.
#include "BenchSupport.h"
#include "DirectPostgres.h"
#include "DirectSqlite.h"
#include "SchermoVellorSenzaFinestra.h"
#include "TestArchive.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "posting/TestiTestata.h"
#include "vellor/TDmVellor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace orvane;
using orvane::bench::check;
using orvane::bench::DirectPostgres;
using orvane::bench::median;
using orvane::bench::prepare;
using orvane::bench::readColumns;
using orvane::bench::SchermoVellorSenzaFinestra;
using orvane::bench::seconds;

namespace {

// An optional argument divides the archive's size, for a quick run.
int archiveRows = 1000000;
// Enters the closing check of the next number too: the SQLite run posts 25 rounds under each of
// two settings, the PostgreSQL run 25 in all.
constexpr int rounds = 25;
// Receipts 0 to 19, on both sides of a round. They are put back to "A" before each posting, so the
// same rows are settled again and again and the archive's open advances keep their number.
constexpr int settled = 20;
constexpr int cheques = 10;
constexpr int transfers = 3;
constexpr int otherAdvances = 30;
// The last number already used, so the first posting takes 100001. The filled registrations of
// desk 1 end at 1 + 999999 / 10 = 100000 on a full archive, so a posting cannot meet one of their
// numbers; a larger archive would need a higher start.
constexpr int counterStart = 100000;
const char* workingDate = "2026-12-14";

size_t checksum = 0;

// Executes a statement that gives no rows the caller needs. The reset lets it be bound and stepped
// again, since binding to a statement still in mid-step is refused. A reset keeps the bound
// values: a caller must bind again each parameter that changes from one row to the next.
void run(sqlite3_stmt* statement, sqlite3* db)
{
    check(sqlite3_step(statement), db);
    sqlite3_reset(statement);
}

// Four receipts in a row share a policy and differ in the receipt number of quietanzaOf. Receipt 7
// is policy 00000001 with receipt 0000000003, and policy * 4 + receipt gives 7 back, which
// enterRegistration relies on to recognise the receipts to settle.
std::string polizzaOf(int receipt)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08d", receipt / 4);
    return text;
}

std::string quietanzaOf(int receipt)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010d", receipt % 4);
    return text;
}

// Ten receipts to a registration, counted from 1: receipts 0 to 9 belong to registration 1,
// receipt 19 to 2, receipt 999999 to 100000. It is part of a receipt's key, so the fill, reopen
// and the reader's lookup must agree on it.
int registrationOf(int receipt)
{
    return 1 + receipt / 10;
}

// Receipts 0-19 are settled by the storage layer's postings, 20-39 by the
// direct ones, 40-69 stay open; every other receipt is settled long ago.
bool openAtStart(int receipt)
{
    // The limit is 2 * 20 + 30 = 70. With receipts 0 to 19 settled by a posting, the 50 from 20 to
    // 69 are still open and are what the next header lists. The PostgreSQL fill builds the same
    // limit into its SQL text.
    return receipt < 2 * settled + otherAdvances;
}

// A few registrations of a third desk, whose keys sort after both desks
// that post: the rows of either posting then go inside each key's order, as
// on an agency's archive, instead of one desk's landing after every row
// (appended to the right edge of the indexes, which splits no page).
const char* const laterDeskRows
    = "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, TotaleOperazione, "
      "DescrizioneOperazione, Storno, Stornato) SELECT 3, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, "
      "TotaleOperazione, DescrizioneOperazione, Storno, Stornato FROM Movimenti WHERE NumeroRegistrazione <= 100;"
      "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
      "DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino) SELECT 3, NumeroRegistrazione, "
      "DataRegistrazione, Colonna, Polizza, Quietanza, DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino "
      "FROM Colonne WHERE NumeroRegistrazione <= 100;"
      "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
      "CausaleMastrino, DataValuta, DataEC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) "
      "SELECT 3, NumeroRegistrazione, DataRegistrazione, '000000001', '00000000000000000000', 1, 'MO34', "
      "DataRegistrazione, DataRegistrazione, 0, 100, 0, 0 FROM Movimenti WHERE Cassa = 3;"
      "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, FlagDistinta, "
      "TipoPagamento, DataAssegno, Banca, Filiale, ImportoLire, ImportoEuro) SELECT 3, NumeroRegistrazione, "
      "DataRegistrazione, '3069', '01600', '1', '0', 'B', DataRegistrazione, 'BANCA UNO', 'SEDE', 0, 50 "
      "FROM Movimenti WHERE Cassa = 3;";

// Writes the whole archive through three prepared statements in one transaction. The rows must
// stay the same as those of the PostgreSQL fill below, or the two runs would measure different
// archives.
void fillArchive(sqlite3* db)
{
    // Without an open transaction each insert would be a commit of its own. The matching COMMIT is
    // at the end of the agency text below.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* titolo = prepare(db,
        "INSERT INTO Titoli (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, "
        "Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito) "
        "VALUES (1, ?, '2026-11-30', ?, ?, '30', '2026-11-30', '0001', '2026-11-30', ?, 0, '', 'ROSSI MARIO', '', ?)");
    sqlite3_stmt* colonna = prepare(db,
        "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
        "DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino) "
        "VALUES (1, ?, '2026-11-30', 'AGEN', ?, ?, 'ROSSI MARIO', ?, '', 'MO34')");
    sqlite3_stmt* movimento = prepare(db,
        "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, TotaleOperazione, "
        "DescrizioneOperazione, Storno, Stornato) VALUES (1, ?, '2026-11-30', 'MO34', 100, 'SALDO ANTICIPI', 0, 0)");
    // Receipt 1234 becomes policy 00000308, receipt 0000000002, registration 124 and a premium of
    // 10 + 234 = 244, in Titoli and in Colonne alike.
    for (int i = 0; i < archiveRows; ++i) {
        const std::string polizza = polizzaOf(i);
        const std::string quietanza = quietanzaOf(i);
        sqlite3_bind_int(titolo, 1, registrationOf(i));
        sqlite3_bind_text(titolo, 2, polizza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(titolo, 3, quietanza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(titolo, 4, 10.0 + i % 1000);
        // A literal lives as long as the program, so SQLite may keep the pointer (SQLITE_STATIC).
        // The policy and receipt strings die at the end of the turn while the statement stays
        // bound, hence SQLITE_TRANSIENT, which copies them.
        sqlite3_bind_text(titolo, 5, openAtStart(i) ? "A" : "I", -1, SQLITE_STATIC);
        run(titolo, db);
        sqlite3_bind_int(colonna, 1, registrationOf(i));
        sqlite3_bind_text(colonna, 2, polizza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(colonna, 3, quietanza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(colonna, 4, 10.0 + i % 1000);
        run(colonna, db);
        // The first receipt of each ten stands for its registration, which has a single Movimenti
        // row.
        if (i % 10 == 0) {
            sqlite3_bind_int(movimento, 1, registrationOf(i));
            run(movimento, db);
        }
    }
    for (sqlite3_stmt* statement : { titolo, colonna, movimento })
        sqlite3_finalize(statement);
    // Has to follow the loop, as it copies rows already written: on a full archive registrations 1
    // to 100 give 100 Movimenti and 1000 Colonne rows under desk 3, and those Movimenti rows then
    // give the Finanziario and Assegni ones.
    check(sqlite3_exec(db, laterDeskRows, nullptr, nullptr, nullptr), db);
    // The finished text takes a little over 480 characters. Its end holds the COMMIT and the
    // ANALYZE, which a longer text would lose first, so the buffer must grow with it. ANALYZE
    // comes after the rows so that the query planner's statistics describe the full tables.
    char agency[512];
    std::snprintf(agency, sizeof agency,
        "INSERT INTO IntestazioneAgenzia (CassaOperativa, DescrizioneAG, NumRegCassa1, NumRegCassa2, DataDiLavoro, "
        "ValoreEuro, FlagCoge) VALUES (1, 'AGENZIA', %d, %d, '%s', 1936.27, 'NO');"
        "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('AGEN', 'CONTO AGENTI', 1);"
        "INSERT INTO CausaliMastrino (Causale, Descrizione) VALUES ('MO34', 'SALDO ANTICIPI');"
        "INSERT INTO Abi (ABI, CAB, Banca, Filiale) VALUES ('3069', '01600', 'BANCA UNO', 'SEDE');"
        "COMMIT; ANALYZE;",
        counterStart, counterStart, workingDate);
    check(sqlite3_exec(db, agency, nullptr, nullptr, nullptr), db);
}

// The receipts of one kind of posting go back to "A" before each round.
void reopen(sqlite3* db, int first)
{
    // Runs outside the timed sections. It finds each receipt by its full key, so its cost does not
    // grow with the archive. Without it the second posting of the same receipts would find them at
    // "I" and change nothing.
    sqlite3_stmt* update = prepare(db,
        "UPDATE Titoli SET Esito = 'A' WHERE Cassa = 1 AND NumeroRegistrazione = ? AND "
        "DataRegistrazione = '2026-11-30' AND Polizza = ? AND Quietanza = ?");
    for (int i = first; i < first + settled; ++i) {
        const std::string polizza = polizzaOf(i);
        const std::string quietanza = quietanzaOf(i);
        sqlite3_bind_int(update, 1, registrationOf(i));
        sqlite3_bind_text(update, 2, polizza.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 3, quietanza.c_str(), -1, SQLITE_TRANSIENT);
        run(update, db);
    }
    sqlite3_finalize(update);
}

// The work tables as the operator left them, copied before each posting
// into tables of the direct posting's own (prefix D_) in the same work file.
const char* const workTables[] = { "MovimentiTmp", "Vellor", "CassettoTmp", "FinanziarioTmp", "AssegniTmp" };

// The SELECT with WHERE 0 copies the columns but no rows, keys or indexes. Later calls empty and
// refill the same tables instead of dropping them, so the statements prepared on them stay usable.
// It must run once the operator's edits are posted and before ScriviRegistrazione, which empties
// the originals.
void copyWorkTables(sqlite3* local)
{
    for (const char* table : workTables) {
        char sql[256];
        std::snprintf(sql, sizeof sql,
            "CREATE TABLE IF NOT EXISTS D_%s AS SELECT * FROM %s WHERE 0; DELETE FROM D_%s; "
            "INSERT INTO D_%s SELECT * FROM %s;",
            table, table, table, table, table);
        check(sqlite3_exec(local, sql, nullptr, nullptr, nullptr), local);
    }
}

// The work rows both direct postings read from the desk's work file (the
// D_ copies), and the emptying of the money work tables after a posting.
class WorkRows {
public:
    // Columns of the Vellor work rows.
    static constexpr int columnPolizza = 3;
    // Positions counted from 0 in the SELECT of advances below, so a column added or moved there
    // must be followed here. The receipt number has no constant and is read as columnPolizza + 1;
    // columns 0 to 4 together are the key of the receipt in Titoli.
    static constexpr int columnCognome = 12;
    static constexpr int columnPremio = 9;
    static constexpr int columnEsito = 14;

    // Preparing a statement fails when its table does not exist, so copyWorkTables must have run
    // once on this connection before a WorkRows is made.
    explicit WorkRows(sqlite3* local)
        : m_local(local)
    {
        // The postings read this row by position: 1 is the date, 2 to 5 are Agente, Zona,
        // CausaleMastrino and CausaleC, 6 and 7 ImpR and AliR, 8 the description.
        header = prepare(local,
            "SELECT Cassa, DataRegistrazione, Agente, Zona, CausaleMastrino, CausaleC, ImpR, AliR, "
            "DescrizioneOperazione FROM D_MovimentiTmp");
        advances = prepare(local,
            "SELECT Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, Zona, "
            "DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito, Storico FROM D_Vellor "
            "ORDER BY Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza");
        drawer = prepare(local, "SELECT ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro FROM D_CassettoTmp");
        transfers = prepare(
            local, "SELECT ABICAB, NumeroCC, DataValuta, DataEC, ContanteEuro FROM D_FinanziarioTmp ORDER BY Riga");
        cheques = prepare(local,
            "SELECT ABI, CAB, NumeroAssegno, TipoPagamento, DataAssegno, Banca, Filiale, ImportoLire, ImportoEuro "
            "FROM D_AssegniTmp ORDER BY Riga");
        // The header and the advances are left out here because DirectNextHeader::start empties
        // them when it begins the next registration.
        for (const char* table : { "CassettoTmp", "FinanziarioTmp", "AssegniTmp" })
            m_empty.push_back(prepare(local, (std::string("DELETE FROM D_") + table).c_str()));
    }

    // SQLite refuses to close a connection that still has statements, so a WorkRows must be gone
    // before its work file is closed.
    ~WorkRows()
    {
        for (sqlite3_stmt* statement : { header, advances, drawer, transfers, cheques })
            sqlite3_finalize(statement);
        for (sqlite3_stmt* statement : m_empty)
            sqlite3_finalize(statement);
    }

    void empty()
    {
        for (sqlite3_stmt* statement : m_empty)
            run(statement, m_local);
    }

    // The postings step these themselves and must reset them when done. The header is stepped once
    // and stays on its row: left so, it would hold a read transaction on the work file, and the
    // next posting's step would find the end instead of a row.
    sqlite3_stmt* header;
    sqlite3_stmt* advances;
    sqlite3_stmt* drawer;
    sqlite3_stmt* transfers;
    sqlite3_stmt* cheques;

private:
    sqlite3* m_local;
    std::vector<sqlite3_stmt*> m_empty;
};

// The 15 columns serve both the SELECT of the open advances and the INSERT into D_Vellor, which
// adds Storico as 0. Their order, the 15 question marks and the loops to 15 in list must change
// together.
const char* const titoliColumns = "Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, "
                                  "Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito";

// The next header's work on the desk's work file, done directly as the
// posting's next header does it: the header row started again under the
// number and date of the agency row, and the open advances the archive
// gives listed again in the work table, in one transaction.
class DirectNextHeader {
public:
    explicit DirectNextHeader(sqlite3* local)
        : m_local(local)
    {
        // These act on the D_ copies, so they too need copyWorkTables to have run. The new header
        // goes under desk 2, the desk of the direct postings.
        m_emptyHeader = prepare(local, "DELETE FROM D_MovimentiTmp");
        m_header = prepare(
            local, "INSERT INTO D_MovimentiTmp (Cassa, NumeroRegistrazione, DataRegistrazione) VALUES (2, ?, ?)");
        m_advance = prepare(local,
            (std::string("INSERT INTO D_Vellor (") + titoliColumns
                + ", Storico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                .c_str());
    }
    ~DirectNextHeader()
    {
        for (sqlite3_stmt* statement : { m_emptyHeader, m_header, m_advance })
            sqlite3_finalize(statement);
    }

    // The header under the agency row's next number and working date; the
    // list of advances emptied.
    void start(const std::string& number, const std::string& date)
    {
        // The calls go start, then list for each advance, then finish. The first two statements
        // commit on their own, before the transaction is opened.
        run(m_emptyHeader, m_local);
        sqlite3_bind_text(m_header, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_header, 2, date.c_str(), -1, SQLITE_TRANSIENT);
        run(m_header, m_local);
        // This transaction stays open over the list calls until finish commits it, so that the
        // advances cost one commit and not one each. Left open, it would make the BEGIN of the
        // next start fail.
        check(sqlite3_exec(m_local, "BEGIN IMMEDIATE; DELETE FROM D_Vellor;", nullptr, nullptr, nullptr), m_local);
    }
    // One open advance, its columns as the archive's query gives them.
    void list(sqlite3_stmt* advance)
    {
        // Columns count from 0 and parameters from 1. Binding the value itself keeps its type,
        // NULL included, and works from a statement of another connection.
        for (int column = 0; column < 15; ++column)
            sqlite3_bind_value(m_advance, column + 1, sqlite3_column_value(advance, column));
        run(m_advance, m_local);
    }
    // The form for rows from the server, which arrive as text. SQLite turns a number's text back
    // into a number where the column has a numeric affinity, and CREATE TABLE AS keeps the
    // affinity of the copied column.
    void list(const std::vector<std::string>& advance)
    {
        for (int column = 0; column < 15; ++column)
            sqlite3_bind_text(m_advance, column + 1, advance[size_t(column)].c_str(), -1, SQLITE_TRANSIENT);
        run(m_advance, m_local);
    }
    void finish() { check(sqlite3_exec(m_local, "COMMIT", nullptr, nullptr, nullptr), m_local); }

private:
    sqlite3* m_local;
    sqlite3_stmt* m_emptyHeader;
    sqlite3_stmt* m_header;
    sqlite3_stmt* m_advance;
};

// The posting's same logical work done directly under desk 2: read the work
// rows, look the registration's token up and write it, write the archive
// rows, settle the receipts with one keyed update each, advance the counter,
// in one transaction; then empty the work tables.
class DirectPosting {
public:
    // Prepares each statement once, so that the SQL is not parsed inside the timed post. Made
    // after the first copyWorkTables, because m_work and m_nextHeader prepare statements on the D_
    // tables.
    DirectPosting(sqlite3* db, sqlite3* local)
        : m_db(db)
        , m_local(local)
        , m_work(local)
    {
        m_counter = prepare(db, "SELECT NumRegCassa2 FROM IntestazioneAgenzia");
        m_movimento = prepare(db,
            "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, Agente, Zona, CausaleMastrino, "
            "CausaleC, TotaleOperazione, ImpR, AliR, DataOperazione, OraOperazione, DescrizioneOperazione, Storno, "
            "Stornato) VALUES (2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
        m_colonna = prepare(db,
            "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
            "DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino) "
            "VALUES (2, ?, ?, 'AGEN', ?, ?, ?, ?, '', ?)");
        // The test on Esito makes the update count tell whether the receipt was still open: a row
        // already at "I" is not changed and counts 0.
        m_titolo = prepare(db,
            "UPDATE Titoli SET Esito = 'I' WHERE Cassa = ? AND NumeroRegistrazione = ? AND DataRegistrazione = ? "
            "AND Polizza = ? AND Quietanza = ? AND Esito = 'A'");
        m_finanziario = prepare(db,
            "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
            "CausaleMastrino, DataValuta, DataEC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) "
            "VALUES (2, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)");
        m_assegno = prepare(db,
            "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, "
            "FlagDistinta, TipoPagamento, DataAssegno, Banca, Filiale, ImportoLire, ImportoEuro) "
            "VALUES (2, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?)");
        m_increment = prepare(db, "UPDATE IntestazioneAgenzia SET NumRegCassa2 = NumRegCassa2 + 1");
        // Read after the counter has been advanced. NumRegCassa2 holds the last number used, so
        // with 100001 in the row the next header is 100002.
        m_agency = prepare(db, "SELECT NumRegCassa2 + 1, DataDiLavoro FROM IntestazioneAgenzia");
        m_openAdvances
            = prepare(db, (std::string("SELECT ") + titoliColumns + " FROM Titoli WHERE Esito = 'A'").c_str());
        m_tokenFind = prepare(db,
            "SELECT Cassa, NumeroRegistrazione, DataRegistrazione FROM TokenRegistrazioni "
            "WHERE Token = ?");
        m_tokenInsert = prepare(db,
            "INSERT INTO TokenRegistrazioni (Token, Cassa, NumeroRegistrazione, "
            "DataRegistrazione) VALUES (?, 2, ?, ?)");
    }
    ~DirectPosting()
    {
        for (sqlite3_stmt* statement : { m_counter, m_movimento, m_colonna, m_titolo, m_finanziario, m_assegno,
                 m_increment, m_tokenFind, m_tokenInsert, m_agency, m_openAdvances })
            sqlite3_finalize(statement);
    }

    // The date, the work rows and the token all come together under one new number. A failure that
    // ends the program before the COMMIT leaves no part of the posting in the archive, since
    // SQLite rolls an unfinished transaction back.
    void post()
    {
        check(sqlite3_step(m_work.header), m_local);
        const std::string date = text(m_work.header, 1);
        // Takes the write lock before the counter is read. With a plain BEGIN another connection
        // could advance the counter between the read here and the increment at the end, and two
        // registrations could claim the same number.
        check(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), m_db);
        check(sqlite3_step(m_counter), m_db);
        const int numero = sqlite3_column_int(m_counter, 0) + 1;
        sqlite3_reset(m_counter);
        // Built on the number, as direct-100001, so it differs from posting to posting.
        const std::string token = "direct-" + std::to_string(numero);
        sqlite3_bind_text(m_tokenFind, 1, token.c_str(), -1, SQLITE_TRANSIENT);
        // No row found is the expected answer. A token already present ends the run, and so does
        // an error of the step.
        if (sqlite3_step(m_tokenFind) != SQLITE_DONE)
            std::exit(1);
        sqlite3_reset(m_tokenFind);
        // The parameters follow the INSERT, whose desk is a literal: header columns 2 to 5 go to
        // parameters 3 to 6, 6 and 7 to parameters 8 and 9, and the description, column 8, to 12.
        // Between them come the total and the date and time of the operation.
        sqlite3_bind_int(m_movimento, 1, numero);
        sqlite3_bind_text(m_movimento, 2, date.c_str(), -1, SQLITE_TRANSIENT);
        for (int column : { 2, 3, 4, 5 })
            sqlite3_bind_value(m_movimento, column + 1, sqlite3_column_value(m_work.header, column));
        // The total passed to ScriviRegistrazione as well, and the sum of the money entered: 200
        // in cash, 10 cheques of 50 and 3 transfers of 100.
        sqlite3_bind_double(m_movimento, 7, 1000);
        for (int column : { 6, 7 })
            sqlite3_bind_value(m_movimento, column + 2, sqlite3_column_value(m_work.header, column));
        sqlite3_bind_text(m_movimento, 10, workingDate, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_movimento, 11, "10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_value(m_movimento, 12, sqlite3_column_value(m_work.header, 8));
        run(m_movimento, m_db);
        sqlite3_bind_text(m_tokenInsert, 1, token.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m_tokenInsert, 2, numero);
        sqlite3_bind_text(m_tokenInsert, 3, date.c_str(), -1, SQLITE_TRANSIENT);
        run(m_tokenInsert, m_db);
        // Copied into a string before the reset, which ends the life of the text SQLite handed
        // out. The Colonne and Finanziario rows below need it.
        const std::string causale = text(m_work.header, 4);
        sqlite3_reset(m_work.header);

        // Keys of the receipts to settle, gathered while the work rows are read and used once that
        // reading is over. They are copies, because a column's text is lost at the next step.
        std::vector<std::array<std::string, 5>> settledKeys;
        while (sqlite3_step(m_work.advances) == SQLITE_ROW) {
            checksum += readColumns(m_work.advances);
            // The list holds the open advances of the archive, 70 at this point of a round; the 20
            // that enterRegistration marked go on.
            if (text(m_work.advances, WorkRows::columnEsito) != "S")
                continue;
            sqlite3_bind_int(m_colonna, 1, numero);
            sqlite3_bind_text(m_colonna, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_value(m_colonna, 3, sqlite3_column_value(m_work.advances, WorkRows::columnPolizza));
            sqlite3_bind_value(m_colonna, 4, sqlite3_column_value(m_work.advances, WorkRows::columnPolizza + 1));
            sqlite3_bind_value(m_colonna, 5, sqlite3_column_value(m_work.advances, WorkRows::columnCognome));
            sqlite3_bind_value(m_colonna, 6, sqlite3_column_value(m_work.advances, WorkRows::columnPremio));
            sqlite3_bind_text(m_colonna, 7, causale.c_str(), -1, SQLITE_TRANSIENT);
            run(m_colonna, m_db);
            std::array<std::string, 5> key;
            for (int column = 0; column < 5; ++column)
                key[size_t(column)] = text(m_work.advances, column);
            settledKeys.push_back(key);
        }
        sqlite3_reset(m_work.advances);
        for (const auto& key : settledKeys) {
            // The five key columns are in the order of the question marks of m_titolo. The numbers
            // among them are bound as text and compared under the affinity of their column.
            for (int column = 0; column < 5; ++column)
                sqlite3_bind_text(m_titolo, column + 1, key[size_t(column)].c_str(), -1, SQLITE_TRANSIENT);
            run(m_titolo, m_db);
            // Exactly one row must change. Zero means the receipt is missing or no longer open, as
            // when reopen has not run since the last posting.
            if (sqlite3_changes(m_db) != 1)
                std::exit(1);
        }

        // The drawer gives one row with its four money columns, under a fixed ABICAB and account
        // number and with the working date as both value dates.
        if (sqlite3_step(m_work.drawer) == SQLITE_ROW)
            finanziario(numero, date, causale, "000000001", "00000000000000000000", workingDate, workingDate,
                m_work.drawer, { 0, 1, 2, 3 });
        sqlite3_reset(m_work.drawer);
        // A transfer fills ContanteEuro alone, from column 4 of its work row. The strings keep the
        // texts alive over the call, which takes plain pointers.
        while (sqlite3_step(m_work.transfers) == SQLITE_ROW) {
            const std::string abicab = text(m_work.transfers, 0);
            const std::string conto = text(m_work.transfers, 1);
            const std::string valuta = text(m_work.transfers, 2);
            const std::string ec = text(m_work.transfers, 3);
            finanziario(numero, date, causale, abicab.c_str(), conto.c_str(), valuta.c_str(), ec.c_str(),
                m_work.transfers, { -1, 4, -1, -1 });
        }
        sqlite3_reset(m_work.transfers);
        while (sqlite3_step(m_work.cheques) == SQLITE_ROW) {
            sqlite3_bind_int(m_assegno, 1, numero);
            sqlite3_bind_text(m_assegno, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            // The nine cheque columns follow the number and the date: ABI, column 0, goes to
            // parameter 3 and ImportoEuro, column 8, to parameter 11.
            for (int column = 0; column < 9; ++column)
                sqlite3_bind_value(m_assegno, column + 3, sqlite3_column_value(m_work.cheques, column));
            run(m_assegno, m_db);
        }
        sqlite3_reset(m_work.cheques);
        // Adding 1 in the row gives the number taken above, because the write lock has been held
        // since before it was read.
        run(m_increment, m_db);
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
        // The work file is on another connection and has no part in the archive's transaction.
        // Emptied after the COMMIT, it still holds the operator's rows if the posting does not get
        // that far.
        m_work.empty();
    }

    // The next header, as the posting starts it: the agency row read, the
    // open advances of the archive listed again.
    void startNextHeader()
    {
        // Both texts are copied into strings within the call, so the statement can be reset right
        // after it. Without the reset the next step would find the end of the one-row result.
        check(sqlite3_step(m_agency), m_db);
        m_nextHeader.start(text(m_agency, 0), text(m_agency, 1));
        sqlite3_reset(m_agency);
        while (sqlite3_step(m_openAdvances) == SQLITE_ROW)
            m_nextHeader.list(m_openAdvances);
        sqlite3_reset(m_openAdvances);
        m_nextHeader.finish();
    }

private:
    // SQLite gives a null pointer for a NULL column, from which a std::string must not be built;
    // such a column becomes an empty string.
    static std::string text(sqlite3_stmt* statement, int column)
    {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return value ? reinterpret_cast<const char*>(value) : "";
    }

    // One Finanziario row; the money columns come from the given columns of
    // the work row, -1 for none (zero).
    void finanziario(int numero, const std::string& date, const std::string& causale, const char* abicab,
        const char* conto, const char* valuta, const char* ec, sqlite3_stmt* row, std::array<int, 4> money)
    {
        sqlite3_bind_int(m_finanziario, 1, numero);
        sqlite3_bind_text(m_finanziario, 2, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_finanziario, 3, abicab, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_finanziario, 4, conto, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_finanziario, 5, causale.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_finanziario, 6, valuta, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_finanziario, 7, ec, -1, SQLITE_TRANSIENT);
        // Entry i fills parameter 8 + i. For a transfer, { -1, 4, -1, -1 } puts 0 in parameters 8,
        // 10 and 11 and the amount of column 4 in parameter 9, ContanteEuro.
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_double(
                m_finanziario, 8 + i, money[size_t(i)] < 0 ? 0 : sqlite3_column_double(row, money[size_t(i)]));
        run(m_finanziario, m_db);
    }

    sqlite3* m_db;
    sqlite3* m_local;
    WorkRows m_work;
    // Initialised from m_local, so it has to stay declared after it: members are built in the
    // order of their declaration.
    DirectNextHeader m_nextHeader { m_local };
    sqlite3_stmt* m_counter;
    sqlite3_stmt* m_movimento;
    sqlite3_stmt* m_colonna;
    sqlite3_stmt* m_titolo;
    sqlite3_stmt* m_finanziario;
    sqlite3_stmt* m_assegno;
    sqlite3_stmt* m_increment;
    sqlite3_stmt* m_tokenFind;
    sqlite3_stmt* m_tokenInsert;
    sqlite3_stmt* m_agency;
    sqlite3_stmt* m_openAdvances;
};

// What the operator enters before F9: the marks, the drawer, the transfers
// and the cheques.
void enterRegistration(TDmVellor& dm)
{
    // Loads the open advances anew, which gives the list its unmarked state at the start of a
    // registration. Everything entered from here on goes through the program's own tables, as
    // ScriviRegistrazione reads them.
    dm.CaricaAnticipi(QString());
    Table& vellor = dm.TbVellor();
    // Turns policy and receipt back into the receipt's number. 00000004 with 0000000003 gives 19,
    // which is marked; 00000005 with 0000000000 gives 20, which is skipped.
    for (vellor.first(); !vellor.eof(); vellor.next()) {
        if (vellor.fieldByName("Polizza").asString().toInt() * 4 + vellor.fieldByName("Quietanza").asString().toInt()
            >= settled)
            continue;
        vellor.edit();
        vellor.fieldByName("Esito").setValue("S");
        vellor.post();
    }
    // No edit() is needed: the header row was appended before the first round, and each posting
    // starts the next one. The two values stay pending in the row until something posts it, as
    // measure does with checkBrowseMode.
    dm.TbMovimentiTmp().fieldByName("CausaleMastrino").setValue("MO34");
    dm.TbMovimentiTmp().fieldByName("DescrizioneOperazione").setValue("SALDO ANTICIPI");
    Table& cassetto = dm.TbCassettoTmp();
    cassetto.open();
    // The amounts have to add up with the rows below: 200 in cash and 500 in cheques here, 3
    // transfers of 100 next, 1000 in all. The 500 is the sum of the 10 cheques of 50. A change to
    // one of these figures or to the row counts must reach the total given to ScriviRegistrazione.
    cassetto.edit();
    cassetto.fieldByName("ContanteEuro").setValue(200.0);
    cassetto.fieldByName("AssegnoEuro").setValue(500.0);
    cassetto.post();
    Table& bonifici = dm.TbFinanziarioTmp();
    bonifici.open();
    for (int row = 0; row < transfers; ++row) {
        // A row that is already being inserted is filled as it is; appending in that state would
        // begin another one.
        if (bonifici.state() != Table::State::Insert)
            bonifici.append();
        bonifici.fieldByName("ABICAB").setValue("306901600");
        bonifici.fieldByName("NumeroCC").setValue("000000000001");
        bonifici.fieldByName("ContanteEuro").setValue(100.0);
        bonifici.post();
    }
    Table& assegni = dm.TbAssegniTmp();
    assegni.open();
    for (int row = 0; row < cheques; ++row) {
        // The cheques differ in their number alone, from 0 to 9.
        assegni.append();
        assegni.fieldByName("ABI").setValue("3069");
        assegni.fieldByName("CAB").setValue("01600");
        assegni.fieldByName("NumeroAssegno").setValue(QString::number(row));
        assegni.fieldByName("TipoPagamento").setValue("B");
        assegni.fieldByName("ImportoEuro").setValue(50.0);
        assegni.post();
    }
}

// The posting's times under one setting of the archive's synchronous mode,
// for the storage layer and for the direct SQL alike.
struct Times {
    // Median seconds of post() alone, the archive's commit and the emptying of the money work
    // tables included.
    double direct;
    // The same rounds with startNextHeader added; the match of withNextHeader.
    double directWithNextHeader;
    // From the start of ScriviRegistrazione to the clearing of the screen's fields, which is
    // before the next header; the match of direct.
    double booked;
    // The whole call of ScriviRegistrazione.
    double withNextHeader;
};

Times measure(TDmVellor& dm, SchermoVellorSenzaFinestra& screen, sqlite3* db, sqlite3* local, const char* synchronous)
{
    // The setting belongs to a connection and not to the file, so both sides must be given it. In
    // write-ahead mode FULL syncs the log at each commit, while NORMAL leaves the syncing to the
    // checkpoints.
    const QString pragma = QStringLiteral("PRAGMA synchronous=") + QLatin1String(synchronous);
    dm.session().database(aliasTelmar).execute(pragma);
    check(sqlite3_exec(db, pragma.toUtf8().constData(), nullptr, nullptr, nullptr), db);
    std::vector<double> ours;
    std::vector<double> booked;
    std::vector<double> direct;
    std::vector<double> directWithNextHeader;
    std::unique_ptr<DirectPosting> directPosting;
    // The screen's fields are cleared once the registration is booked and the
    // work tables emptied, right before the next header is started.
    QElapsedTimer clock;
    double bookedAt = 0;
    // Called from inside ScriviRegistrazione, it notes the time passed since the clock was started
    // just before the call. It refers to locals of this function, so it is taken off the screen
    // again after the rounds.
    screen.allaPulizia([&] { bookedAt = double(clock.nsecsElapsed()) / 1e9; });
    // One round posts the same registration twice: through TDmVellor under desk 1, then directly
    // under desk 2 from the copies. Reopening, entering and copying stay outside the timed parts.
    for (int round = 0; round < rounds; ++round) {
        reopen(db, 0);
        enterRegistration(dm);
        // Posts the pending header row, so that the copy on the other connection sees the values
        // just entered.
        dm.TbMovimentiTmp().checkBrowseMode();
        copyWorkTables(local);
        // Made in the first round, when the D_ tables exist, and kept for the others, so that
        // preparing its statements is not timed.
        if (!directPosting)
            directPosting = std::make_unique<DirectPosting>(db, local);
        clock.start();
        ours.push_back(seconds([&] {
            if (!dm.ScriviRegistrazione(TDmVellor::Quadrata, 1000, 0))
                std::exit(1);
        }));
        booked.push_back(bookedAt);
        // The posting above has just settled these receipts; the direct one must find them open
        // again.
        reopen(db, 0);
        direct.push_back(seconds([&] { directPosting->post(); }));
        // The next header is timed apart and added to the posting of the same round, so the second
        // figure contains the first.
        directWithNextHeader.push_back(direct.back() + seconds([&] { directPosting->startNextHeader(); }));
    }
    screen.allaPulizia({});
    return { median(direct), median(directWithNextHeader), median(booked), median(ours) };
}

// Asks the file system anew at each call, as a fresh QFileInfo holds no earlier size. A file that
// does not exist counts as 0, which suits a log not yet created.
qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

// Another program on the same machine reading the archive while the desk
// posts: the operator pages through the day's registrations and looks
// receipts up, as Quenbo and Rastin do.
class Reader {
public:
    // Opens the archive through a Session of its own, on the same folder as the desk's, and keeps
    // both tables open as long as the reader lives.
    explicit Reader(const QString& folder)
        : m_session(ArchiveConfiguration())
    {
        m_session.addSessionAlias(aliasTelmar, { { "DRIVER", "SQLITE" }, { "PATH", folder } });
        m_movimenti = std::make_unique<Table>(m_session, aliasTelmar, QStringLiteral("Movimenti"));
        m_titoli = std::make_unique<Table>(m_session, aliasTelmar, QStringLiteral("Titoli"));
        m_movimenti->open();
        m_titoli->open();
    }

    // One turn of reading: up to ten rows back from the last registration, fewer when the table
    // begins sooner, then a receipt found by desk and registration, then the day's total through a
    // query made anew.
    void look(int receipt)
    {
        m_movimenti->last();
        for (int row = 0; row < 10 && !m_movimenti->bof(); ++row)
            m_movimenti->prior();
        m_titoli->findKey({ 1, registrationOf(receipt) });
        Query sum(m_session, aliasTelmar,
            QStringLiteral("select sum(TotaleOperazione) as Totale from Movimenti where DataRegistrazione = :Oggi"));
        sum.setParam(QStringLiteral("Oggi"), QLatin1String(workingDate));
        sum.open();
    }

private:
    // Declared before the tables that use it, so it is destroyed after them.
    Session m_session;
    std::unique_ptr<Table> m_movimenti;
    std::unique_ptr<Table> m_titoli;
};

// A day at the desk: registrations posted one after the other while two
// other programs keep the archive open and read it; the write-ahead log must
// be checkpointed and reused rather than grow with the day.
void day(TDmVellor& dm, sqlite3* db, const QString& folder)
{
    // The readers look up receipts 0 to 399 and, in steps of 7, 0 to 2793, which lie in
    // registrations 1 to 280.
    constexpr int postings = 400;
    // SQLite names the write-ahead log after the database file, with -wal added.
    const QString wal = folder + QStringLiteral("/tabelle.sqlite-wal");
    Reader quenbo(folder);
    Reader rastin(folder);
    const qint64 atStart = fileSize(wal);
    qint64 largest = 0;
    // The time covers the whole loop, with the reopening, the entering and the two readers, so it
    // is not a measure of the posting alone.
    const double elapsed = seconds([&] {
        for (int posting = 0; posting < postings; ++posting) {
            reopen(db, 0);
            enterRegistration(dm);
            if (!dm.ScriviRegistrazione(TDmVellor::Quadrata, 1000, 0))
                std::exit(1);
            quenbo.look(posting);
            rastin.look(posting * 7);
            // Taken after each posting, because a log that is cut back later would hide its
            // largest size from a single look at the end.
            largest = std::max(largest, fileSize(wal));
        }
    });
    std::printf("a day of %d postings with two readers open (%.1f s): write-ahead log %.1f MB at the start, "
                "%.1f MB at the end, %.1f MB at most; archive %.1f MB\n",
        postings, elapsed, double(atStart) / 1e6, double(fileSize(wal)) / 1e6, double(largest) / 1e6,
        double(fileSize(folder + QStringLiteral("/tabelle.sqlite"))) / 1e6);
}

// ---- the same posting on PostgreSQL

// The archive filled on the server itself, rows as fillArchive writes them.
void fillArchive(DirectPostgres& pg)
{
    // generate_series includes its upper end, so counting from 0 the last row is one less than the
    // number of rows.
    const std::string rows = std::to_string(archiveRows - 1);
    const std::string open = std::to_string(2 * settled + otherAdvances);
    pg.execute("BEGIN");
    pg.execute("INSERT INTO Titoli (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, "
               "Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito) "
               "SELECT 1, 1 + i / 10, DATE '2026-11-30', lpad((i / 4)::text, 8, '0'), lpad((i % 4)::text, 10, '0'), "
               "'30', DATE '2026-11-30', '0001', DATE '2026-11-30', 10 + i % 1000, 0, '', 'ROSSI MARIO', '', "
               "CASE WHEN i < "
        + open + " THEN 'A' ELSE 'I' END FROM generate_series(0, " + rows + ") AS i");
    pg.execute("INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
               "DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino) "
               "SELECT 1, 1 + i / 10, DATE '2026-11-30', 'AGEN', lpad((i / 4)::text, 8, '0'), "
               "lpad((i % 4)::text, 10, '0'), 'ROSSI MARIO', 10 + i % 1000, '', 'MO34' FROM generate_series(0, "
        + rows + ") AS i");
    // The step of 10 gives one row per registration, as the test on i % 10 does in the SQLite
    // fill.
    pg.execute("INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, "
               "TotaleOperazione, DescrizioneOperazione, Storno, Stornato) "
               "SELECT 1, 1 + i / 10, DATE '2026-11-30', 'MO34', 100, 'SALDO ANTICIPI', false, false "
               "FROM generate_series(0, "
        + rows + ", 10) AS i");
    // The same text runs on both databases. It takes Storno and Stornato from the rows it copies,
    // so it needs no literal for them, which is 0 in the SQLite fill and false in this one.
    pg.execute(laterDeskRows);
    pg.execute("INSERT INTO IntestazioneAgenzia (CassaOperativa, DescrizioneAG, NumRegCassa1, NumRegCassa2, "
               "DataDiLavoro, ValoreEuro, FlagCoge) VALUES (1, 'AGENZIA', "
        + std::to_string(counterStart) + ", " + std::to_string(counterStart) + ", DATE '" + workingDate
        + "', 1936.27, 'NO');"
          "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('AGEN', 'CONTO AGENTI', 1);"
          "INSERT INTO CausaliMastrino (Causale, Descrizione) VALUES ('MO34', 'SALDO ANTICIPI');"
          "INSERT INTO Abi (ABI, CAB, Banca, Filiale) VALUES ('3069', '01600', 'BANCA UNO', 'SEDE');");
    pg.execute("COMMIT");
    // Gathers the statistics after the fill, so that the planner knows the real size of the
    // tables.
    pg.execute("ANALYZE");
}

// The updates share one transaction, so that the 20 receipts cost a single commit. The statement's
// name lives as long as the connection and is freed at the end, because preparing the same name
// again on the next call would be an error.
void reopen(DirectPostgres& pg)
{
    pg.prepare("riapri",
        "UPDATE Titoli SET Esito = 'A' WHERE Cassa = 1 AND NumeroRegistrazione = $1 AND "
        "DataRegistrazione = DATE '2026-11-30' AND Polizza = $2 AND Quietanza = $3");
    pg.execute("BEGIN");
    for (int i = 0; i < settled; ++i)
        pg.run("riapri", { std::to_string(registrationOf(i)), polizzaOf(i), quietanzaOf(i) });
    pg.execute("COMMIT");
    pg.execute("DEALLOCATE riapri");
}

// A column of the current row of a work table as a parameter's text.
DirectPostgres::Value valueOf(sqlite3_stmt* statement, int column)
{
    // NULL stays apart from an empty string, which the server would reject for a date or a number.
    // The type is asked before the text, since reading a value as text may convert it and leave
    // its type undefined.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// DirectPosting's work with the archive on the server: the work rows read
// from the desk's SQLite file, every archive statement prepared once on the
// server and run with bound parameters, in one transaction.
class DirectPostgresPosting {
public:
    // The statements are kept under their names on the connection, so a second object on the same
    // one would prepare names already taken. As with DirectPosting, copyWorkTables must have run
    // first.
    DirectPostgresPosting(DirectPostgres& pg, sqlite3* local)
        : m_pg(pg)
        , m_local(local)
        , m_work(local)
    {
        // FOR UPDATE locks the agency row until the commit. Another posting that asks for the
        // counter waits, and cannot take the same number; it does here what BEGIN IMMEDIATE does
        // in DirectPosting.
        pg.prepare("contatore", "SELECT NumRegCassa2 FROM IntestazioneAgenzia FOR UPDATE");
        pg.prepare("movimento",
            "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, Agente, Zona, CausaleMastrino, "
            "CausaleC, TotaleOperazione, ImpR, AliR, DataOperazione, OraOperazione, DescrizioneOperazione, Storno, "
            "Stornato) VALUES (2, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, false, false)");
        pg.prepare("colonna",
            "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
            "DescrizioneOperazione, ColonnaEntrata, Spef, CausaleMastrino) "
            "VALUES (2, $1, $2, 'AGEN', $3, $4, $5, $6, '', $7)");
        pg.prepare("titolo",
            "UPDATE Titoli SET Esito = 'I' WHERE Cassa = $1 AND NumeroRegistrazione = $2 AND DataRegistrazione = $3 "
            "AND Polizza = $4 AND Quietanza = $5 AND Esito = 'A'");
        pg.prepare("finanziario",
            "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
            "CausaleMastrino, DataValuta, DataEC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) "
            "VALUES (2, $1, $2, $3, $4, 1, $5, $6, $7, $8, $9, $10, $11)");
        pg.prepare("assegno",
            "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, "
            "FlagDistinta, TipoPagamento, DataAssegno, Banca, Filiale, ImportoLire, ImportoEuro) "
            "VALUES (2, $1, $2, $3, $4, $5, '0', $6, $7, $8, $9, $10, $11)");
        pg.prepare("incremento", "UPDATE IntestazioneAgenzia SET NumRegCassa2 = NumRegCassa2 + 1");
        pg.prepare("tokenCerca",
            "SELECT Cassa, NumeroRegistrazione, DataRegistrazione FROM TokenRegistrazioni WHERE Token = $1");
        pg.prepare("tokenScrivi",
            "INSERT INTO TokenRegistrazioni (Token, Cassa, NumeroRegistrazione, DataRegistrazione) "
            "VALUES ($1, 2, $2, $3)");
        pg.prepare("agenzia", "SELECT NumRegCassa2 + 1, DataDiLavoro FROM IntestazioneAgenzia");
        pg.prepare("anticipiAperti", std::string("SELECT ") + titoliColumns + " FROM Titoli WHERE Esito = 'A'");
    }
    void post()
    {
        check(sqlite3_step(m_work.header), m_local);
        // The date is required: the value is taken out of the optional without a test, so the
        // header row must have one.
        const std::string date = *valueOf(m_work.header, 1);
        m_pg.execute("BEGIN");
        // The result comes as text; 100000 gives number 100001. A missing agency row raises an
        // exception from at().
        const int numero = std::stoi(m_pg.run("contatore", {}).rows.at(0).at(0)) + 1;
        const std::string number = std::to_string(numero);
        const std::string token = "direct-" + number;
        if (!m_pg.run("tokenCerca", { token }).rows.empty())
            std::exit(1);
        // The values stand in the order of $1 to $12: number, date, header columns 2 to 5, the
        // total, columns 6 and 7, date and time of the operation, and the description.
        m_pg.run("movimento",
            { number, date, valueOf(m_work.header, 2), valueOf(m_work.header, 3), valueOf(m_work.header, 4),
                valueOf(m_work.header, 5), std::string("1000"), valueOf(m_work.header, 6), valueOf(m_work.header, 7),
                std::string(workingDate), std::string("10:00:00"), valueOf(m_work.header, 8) });
        m_pg.run("tokenScrivi", { token, number, date });
        // An owned copy, so it outlives the reset of the header on the next line.
        const DirectPostgres::Value causale = valueOf(m_work.header, 4);
        sqlite3_reset(m_work.header);

        std::vector<std::vector<DirectPostgres::Value>> settledKeys;
        while (sqlite3_step(m_work.advances) == SQLITE_ROW) {
            checksum += readColumns(m_work.advances);
            if (valueOf(m_work.advances, WorkRows::columnEsito) != "S")
                continue;
            m_pg.run("colonna",
                { number, date, valueOf(m_work.advances, WorkRows::columnPolizza),
                    valueOf(m_work.advances, WorkRows::columnPolizza + 1),
                    valueOf(m_work.advances, WorkRows::columnCognome), valueOf(m_work.advances, WorkRows::columnPremio),
                    causale });
            std::vector<DirectPostgres::Value> key;
            for (int column = 0; column < 5; ++column)
                key.push_back(valueOf(m_work.advances, column));
            settledKeys.push_back(key);
        }
        sqlite3_reset(m_work.advances);
        // As in DirectPosting, each key must change one row. On an exit here the connection ends
        // with the transaction open, and the server rolls it back.
        for (const auto& key : settledKeys) {
            if (m_pg.run("titolo", key).changed != 1)
                std::exit(1);
        }

        const std::string zero = "0";
        if (sqlite3_step(m_work.drawer) == SQLITE_ROW)
            m_pg.run("finanziario",
                { number, date, std::string("000000001"), std::string("00000000000000000000"), causale,
                    std::string(workingDate), std::string(workingDate), valueOf(m_work.drawer, 0),
                    valueOf(m_work.drawer, 1), valueOf(m_work.drawer, 2), valueOf(m_work.drawer, 3) });
        sqlite3_reset(m_work.drawer);
        while (sqlite3_step(m_work.transfers) == SQLITE_ROW)
            m_pg.run("finanziario",
                { number, date, valueOf(m_work.transfers, 0), valueOf(m_work.transfers, 1), causale,
                    valueOf(m_work.transfers, 2), valueOf(m_work.transfers, 3), zero, valueOf(m_work.transfers, 4),
                    zero, zero });
        sqlite3_reset(m_work.transfers);
        while (sqlite3_step(m_work.cheques) == SQLITE_ROW) {
            // Number and date are $1 and $2, and the nine cheque columns follow as $3 to $11.
            std::vector<DirectPostgres::Value> values { number, date };
            for (int column = 0; column < 9; ++column)
                values.push_back(valueOf(m_work.cheques, column));
            m_pg.run("assegno", values);
        }
        sqlite3_reset(m_work.cheques);
        m_pg.run("incremento", {});
        m_pg.execute("COMMIT");
        // The desk's work rows go after the server has confirmed the commit, since the two
        // databases share no transaction.
        m_work.empty();
    }

    // DirectPosting::startNextHeader with the agency row and the open
    // advances read from the server.
    void startNextHeader()
    {
        // Copies the row out of the result, so that it is still there for the call below.
        const std::vector<std::string> agency = m_pg.run("agenzia", {}).rows.at(0);
        m_nextHeader.start(agency.at(0), agency.at(1));
        for (const std::vector<std::string>& advance : m_pg.run("anticipiAperti", {}).rows)
            m_nextHeader.list(advance);
        m_nextHeader.finish();
    }

private:
    DirectPostgres& m_pg;
    sqlite3* m_local;
    WorkRows m_work;
    DirectNextHeader m_nextHeader { m_local };
};

// The counterpart of measure and main for the server: the archive in a schema of its own, the work
// tables still in a local SQLite file, and the same rounds with the same clock. Returns 1 when
// there is no server to use.
int postgres(int argc, char** argv)
{
    // The divisor comes after the word postgres. A text that is no number reads as 0 and is raised
    // to 1, which avoids a division by zero; 100 gives 10,000 rows.
    if (argc > 2)
        archiveRows /= std::max(1, std::atoi(argv[2]));
    const QString unavailable = test::TestArchive::postgresUnavailable();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        return 1;
    }
    // A random name keeps a run apart from others on the same server. The schema is dropped at the
    // end.
    const QString schema = QStringLiteral("bench_posting_%1").arg(QRandomGenerator::global()->generate());
    QTemporaryDir folder;
    Session session { ArchiveConfiguration() };
    session.addSessionAlias(aliasTelmar, test::TestArchive::postgresParams(schema));
    session.addSessionAlias(
        aliasTelmarLocale, { { "DRIVER", "SQLITE" }, { "PATH", folder.path() + "/" + aliasTelmarLocale } });
    // Creation is allowed while the tables are made and switched off again, so that later opens do
    // not create tables.
    session.setCreateMissing(true);
    createMissingTables(session);
    session.setCreateMissing(false);

    DirectPostgres pg(test::TestArchive::postgresSocket().toStdString(),
        test::TestArchive::postgresPort().toStdString(), schema.toStdString());
    std::printf("filling %d Colonne and %d Titoli rows in schema %s on the server of %s...\n", archiveRows, archiveRows,
        qPrintable(schema), qPrintable(test::TestArchive::postgresSocket()));
    // The fill takes a while, and output sent to a file or a pipe would otherwise stay in the
    // buffer until much later.
    std::fflush(stdout);
    fillArchive(pg);
    sqlite3* local = nullptr;
    // A second connection to the work file that the session has just created. It must come after
    // createMissingTables, because sqlite3_open makes an empty database when the file is missing.
    check(sqlite3_open((folder.path() + "/TelmarLocale/tabelle.sqlite").toUtf8().constData(), &local), local);
    check(sqlite3_exec(local, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr,
              nullptr, nullptr),
        local);
    {
        // The block ends the life of the direct posting, with its statements on the work file,
        // before that file is closed.
        TDmVellor dm(session);
        SchermoVellorSenzaFinestra screen(dm);
        dm.collegaSchermo(&screen);
        dm.InizializzaTabelle();
        dm.TbMovimentiTmp().append();
        std::vector<double> ours;
        std::vector<double> booked;
        std::vector<double> direct;
        std::vector<double> directWithNextHeader;
        std::unique_ptr<DirectPostgresPosting> directPosting;
        QElapsedTimer clock;
        double bookedAt = 0;
        screen.allaPulizia([&] { bookedAt = double(clock.nsecsElapsed()) / 1e9; });
        for (int round = 0; round < rounds; ++round) {
            reopen(pg);
            enterRegistration(dm);
            dm.TbMovimentiTmp().checkBrowseMode();
            copyWorkTables(local);
            // Prepared in the first round, outside the timed parts, and reused in the others.
            if (!directPosting)
                directPosting = std::make_unique<DirectPostgresPosting>(pg, local);
            clock.start();
            ours.push_back(seconds([&] {
                if (!dm.ScriviRegistrazione(TDmVellor::Quadrata, 1000, 0))
                    std::exit(1);
            }));
            booked.push_back(bookedAt);
            reopen(pg);
            direct.push_back(seconds([&] { directPosting->post(); }));
            directWithNextHeader.push_back(direct.back() + seconds([&] { directPosting->startNextHeader(); }));
        }
        screen.allaPulizia({});
        // 25 postings from 100000 leave 100026 as the next number. Another number means that a
        // posting was lost or counted twice; it is reported and the figures are still printed.
        if (screen.TestoNumero() != FormattaNumeroRegistrazione(counterStart + rounds + 1))
            std::printf("  unexpected next number %s\n", qPrintable(screen.TestoNumero()));
        // The time of a commit depends on these two settings, so they are printed with the
        // results, as the server has them for this connection.
        pg.prepare("durata", "SELECT current_setting('fsync'), current_setting('synchronous_commit')");
        const std::vector<std::string> durable = pg.run("durata", {}).rows.at(0);
        std::printf("posting 20 receipts, 10 cheques, 3 transfers on PostgreSQL, fsync=%s, synchronous_commit=%s "
                    "(median of %d rounds):\n",
            durable.at(0).c_str(), durable.at(1).c_str(), rounds);
        const double directTime = median(direct);
        const double directHeaderTime = median(directWithNextHeader);
        // Each time is paired with the direct time that covers the same work. The two direct rows
        // are divided by themselves and show 1.00.
        const std::tuple<const char*, double, double> rows[] {
            { "direct libpq, prepared, one transaction", directTime, directTime },
            { "direct libpq, with the next header", directHeaderTime, directHeaderTime },
            { "ScriviRegistrazione, booked and work tables emptied", median(booked), directTime },
            { "ScriviRegistrazione, with the next header", median(ours), directHeaderTime },
        };
        for (const auto& [what, time, directSide] : rows)
            std::printf("  %-52s %10.3f ms  %5.2f x direct\n", what, time * 1000, time / directSide);
    }
    sqlite3_close(local);
    pg.execute("DROP SCHEMA " + schema.toStdString() + " CASCADE");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Tested before the divisor is read, because on this branch the divisor is the second
    // argument.
    if (argc > 1 && std::strcmp(argv[1], "postgres") == 0)
        return postgres(argc, argv);
    if (argc > 1)
        archiveRows /= std::max(1, std::atoi(argv[1]));

    QTemporaryDir folder;
    Session session { ArchiveConfiguration() };
    // Each alias has a folder of its own: the archive in one, the desk's work tables in the other.
    for (const QString& alias : { aliasTelmar, aliasTelmarLocale })
        session.addSessionAlias(alias, { { "DRIVER", "SQLITE" }, { "PATH", folder.path() + "/" + alias } });
    session.setCreateMissing(true);
    createMissingTables(session);
    session.setCreateMissing(false);

    // The direct side's own connection to the archive file that the session has created, so both
    // sides work on the same rows and indexes.
    sqlite3* db = nullptr;
    check(sqlite3_open((folder.path() + "/Telmar/tabelle.sqlite").toUtf8().constData(), &db), db);
    // The size limit is 8 * 1024 * 1024 bytes: when the log is started over after a checkpoint,
    // SQLite cuts a longer file back to it. With the busy timeout a connection waits up to 10
    // seconds for the other one's lock instead of failing at once.
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA journal_size_limit=8388608; PRAGMA busy_timeout=10000",
              nullptr, nullptr, nullptr),
        db);
    std::printf(
        "filling %d Colonne and %d Titoli rows in %s...\n", archiveRows, archiveRows, qPrintable(folder.path()));
    fillArchive(db);
    sqlite3* local = nullptr;
    check(sqlite3_open((folder.path() + "/TelmarLocale/tabelle.sqlite").toUtf8().constData(), &local), local);
    check(sqlite3_exec(local, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000", nullptr,
              nullptr, nullptr),
        local);

    {
        // This block too must end before the connections are closed.
        TDmVellor dm(session);
        // No policy set: its reload takes every open advance, as after a posting.
        SchermoVellorSenzaFinestra screen(dm);
        dm.collegaSchermo(&screen);
        dm.InizializzaTabelle();
        dm.TbMovimentiTmp().append();
        // The archive commits with FULL; NORMAL is what a commit costs
        // when it does not wait for the disk.
        const Times normal = measure(dm, screen, db, local, "NORMAL");
        // Measured last, so FULL stays set on both connections and the day of postings below runs
        // with it.
        const Times full = measure(dm, screen, db, local, "FULL");
        // Two series of 25 postings from 100000 make 100051 the next number. The test has to come
        // before day, which advances the counter further.
        if (screen.TestoNumero() != FormattaNumeroRegistrazione(counterStart + 2 * rounds + 1))
            std::printf("  unexpected next number %s\n", qPrintable(screen.TestoNumero()));

        std::printf("posting 20 receipts, 10 cheques, 3 transfers (median of %d rounds):\n", rounds);
        std::printf("  %-52s %14s %14s\n", "", "synchronous=NORMAL", "synchronous=FULL");
        const std::tuple<const char*, double, double> rows[] {
            { "direct SQL, one transaction", normal.direct, full.direct },
            { "direct SQL, with the next header", normal.directWithNextHeader, full.directWithNextHeader },
            { "ScriviRegistrazione, booked and work tables emptied", normal.booked, full.booked },
            { "ScriviRegistrazione, with the next header", normal.withNextHeader, full.withNextHeader },
        };
        for (const auto& [what, normalTime, fullTime] : rows)
            std::printf("  %-52s %15.3f ms %13.3f ms\n", what, normalTime * 1000, fullTime * 1000);
        // Both sides of this ratio stop before the next header, and both sides of the following
        // one include it.
        std::printf("  %-52s %15.2f x  %13.2f x\n", "booked, times direct SQL", normal.booked / normal.direct,
            full.booked / full.direct);
        std::printf("  %-52s %15.2f x  %13.2f x\n", "with the next header, times direct SQL with it",
            normal.withNextHeader / normal.directWithNextHeader, full.withNextHeader / full.directWithNextHeader);

        // Inside the block because it posts through dm. The folder is the archive's own, where the
        // readers open the same files and the log is measured.
        day(dm, db, folder.path() + "/Telmar");
    }
    sqlite3_close(local);
    sqlite3_close(db);
    return 0;
}
