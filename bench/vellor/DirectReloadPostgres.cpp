/*
 * Fills the work table Vellor from two PostgreSQL archives and generates the receipts they are
 * measured with. The constructor prepares every statement once, and each reload then reuses them.
 * A reload gathers the pending keys first, then replaces the table's rows inside one SQLite
 * transaction: archive rows go in unconditionally, historical rows only after two exclusion tests.
 * Keys are compared as text, so both connections must render the five key columns alike.
 */
#include "DirectReloadPostgres.h"

#include "DirectSqlite.h"

#include <vector>

namespace orvane::bench {

namespace {

const char* const titoliColumns = "Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, Scadenza, "
                                  "Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito";

// A receipt's key, the first five columns of a row, as one text.
std::string keyText(PGresult* rows, int row)
{
    // The bar after each value keeps neighbouring columns apart: 1 and 12 give "1|12|", while 11
    // and 2 give "11|2|". A null column adds only its bar, since libpq returns empty text for it.
    std::string key;
    for (int column = 0; column < 5; ++column)
        key.append(PQgetvalue(rows, row, column)).push_back('|');
    return key;
}

} // namespace

// The range excludes to, hence to - 1 in generate_series, which includes its end; equal bounds
// insert nothing. Receipt 47 gets registration 5, policy 00000011 and receipt number 0000000003.
void addReceipts(DirectPostgres& db, int from, int to, const char* esito)
{
    db.execute(std::string("INSERT INTO Titoli (") + titoliColumns
        + ") SELECT 1, 1 + i / 10, DATE '2026-11-30', lpad((i / 4)::text, 8, '0'), lpad((i % 4)::text, 10, '0'), "
          "'30', DATE '2026-11-30', '0001', DATE '2026-11-30', 10 + i % 1000, 0, '', 'ROSSI MARIO', '', '"
        + esito + "' FROM generate_series(" + std::to_string(from) + ", " + std::to_string(to - 1)
        + ") AS i; ANALYZE Titoli");
}

DirectReloadPostgres::DirectReloadPostgres(DirectPostgres& archive, DirectPostgres& historical, sqlite3* local)
    : m_archive(archive)
    , m_historical(historical)
    , m_local(local)
{
    // The insert below lists the same columns in the same order, so result column n binds to
    // parameter n + 1.
    const std::string select = std::string("SELECT ") + titoliColumns + " FROM Titoli WHERE Esito = 'A'";
    m_archive.prepare("anticipi", select);
    m_historical.prepare("anticipi", select);
    m_archive.prepare("inArchivio",
        "SELECT Esito FROM Titoli WHERE Cassa = $1 AND NumeroRegistrazione = $2 AND DataRegistrazione = $3 AND "
        "Polizza = $4 AND Quietanza = $5");
    m_archive.prepare("inSospeso",
        "SELECT Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Esito, CassaSaldo, NumeroSaldo, "
        "DataSaldo FROM SaldiStorico WHERE Aggiornato = false ORDER BY Cassa, NumeroRegistrazione, "
        "DataRegistrazione, Polizza, Quietanza");
    const std::string insert = std::string("INSERT INTO Vellor (") + titoliColumns
        + ", Storico) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    m_insert = prepare(local, insert.c_str());
}

DirectReloadPostgres::~DirectReloadPostgres()
{
    sqlite3_finalize(m_insert);
}

void DirectReloadPostgres::reload()
{
    const std::set<std::string> pending = pendingKeys();
    check(sqlite3_exec(m_local, "BEGIN IMMEDIATE; DELETE FROM Vellor;", nullptr, nullptr, nullptr), m_local);
    PGresult* archive = m_archive.result("anticipi", {});
    for (int row = 0; row < PQntuples(archive); ++row)
        insert(archive, row, 0);
    PQclear(archive);
    PGresult* historical = m_historical.result("anticipi", {});
    for (int row = 0; row < PQntuples(historical); ++row) {
        const std::vector<const char*> key { PQgetvalue(historical, row, 0), PQgetvalue(historical, row, 1),
            PQgetvalue(historical, row, 2), PQgetvalue(historical, row, 3), PQgetvalue(historical, row, 4) };
        // The lookup does not filter on Esito, so a receipt already settled in the archive also
        // keeps its historical copy out. The key pointers belong to the historical result, which
        // must stay uncleared until the loop ends.
        PGresult* found = m_archive.result("inArchivio", key);
        const bool inArchive = PQntuples(found) > 0;
        PQclear(found);
        if (!inArchive && !pending.count(keyText(historical, row)))
            insert(historical, row, 1);
    }
    PQclear(historical);
    check(sqlite3_exec(m_local, "COMMIT", nullptr, nullptr, nullptr), m_local);
}

std::set<std::string> DirectReloadPostgres::pendingKeys()
{
    std::set<std::string> keys;
    PGresult* rows = m_archive.result("inSospeso", {});
    for (int row = 0; row < PQntuples(rows); ++row)
        keys.insert(keyText(rows, row));
    PQclear(rows);
    return keys;
}

void DirectReloadPostgres::insert(PGresult* rows, int row, int storico)
{
    for (int column = 0; column < 15; ++column) {
        // PQgetvalue gives empty text for a null, so only this test keeps null and empty apart.
        // SQLITE_STATIC avoids a copy and holds because callers clear the result after the step.
        if (PQgetisnull(rows, row, column))
            sqlite3_bind_null(m_insert, column + 1);
        else
            sqlite3_bind_text(
                m_insert, column + 1, PQgetvalue(rows, row, column), PQgetlength(rows, row, column), SQLITE_STATIC);
    }
    sqlite3_bind_int(m_insert, 16, storico);
    check(sqlite3_step(m_insert), m_local);
    // A stepped statement must be reset before it can be bound again; old bindings survive that,
    // but each call overwrites all sixteen.
    sqlite3_reset(m_insert);
}

} // namespace orvane::bench
