#pragma once

#include "DirectPostgres.h"

#include <sqlite3.h>

#include <set>
#include <string>

namespace orvane::bench {

// Receipt i of the benchmark's archives on the server, as on SQLite:
// policy i / 4, receipt number i % 4, registration 1 + i / 10.
void addReceipts(DirectPostgres& db, int from, int to, const char* esito);

// The reload done directly with libpq, by the same statements as on SQLite:
// the settlements still to carry into the historical archive, then in one
// transaction on the work table (the desk's SQLite file) the open receipts
// of the archive, and those of the historical archive that the archive does
// not hold and no such settlement names. Every value is taken where libpq
// holds it and bound as text into the work table, as it came.
class DirectReloadPostgres {
public:
    DirectReloadPostgres(DirectPostgres& archive, DirectPostgres& historical, sqlite3* local);
    ~DirectReloadPostgres();
    DirectReloadPostgres(const DirectReloadPostgres&) = delete;
    DirectReloadPostgres& operator=(const DirectReloadPostgres&) = delete;

    void reload();

private:
    std::set<std::string> pendingKeys();
    void insert(PGresult* rows, int row, int storico);

    DirectPostgres& m_archive;
    DirectPostgres& m_historical;
    sqlite3* m_local;
    sqlite3_stmt* m_insert = nullptr;
};

} // namespace orvane::bench
