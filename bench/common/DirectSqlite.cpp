/*
 * Runs SQL straight on the SQLite C API over a connection the object owns. The methods share one
 * pattern: prepare, bind, step, finalize, with each result code passed to the free check, which
 * exits the process on an error. The archive's folder must exist before the constructor runs,
 * since SQLite creates no folders.
 */
#include "DirectSqlite.h"

#include <cstdio>
#include <cstdlib>

namespace orvane::bench {

DirectSqlite::DirectSqlite(const QString& folder, const QString& alias)
{
    check(sqlite3_open((folder + "/" + alias + "/tabelle.sqlite").toUtf8().constData(), &m_db));
    // WAL lets this connection read while another one writes the same file; the timeout makes it
    // wait up to ten seconds for a lock before failing.
    execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=10000");
}

DirectSqlite::~DirectSqlite()
{
    sqlite3_close(m_db);
}

void DirectSqlite::check(int rc) const
{
    // Qualified because the member's name hides the free function inside the class.
    bench::check(rc, m_db);
}

void DirectSqlite::execute(const char* sql)
{
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

sqlite3_stmt* DirectSqlite::prepare(const char* sql) const
{
    return bench::prepare(m_db, sql);
}

void DirectSqlite::fill(const char* sql, int rows, const Bind& bind)
{
    execute("BEGIN");
    sqlite3_stmt* statement = prepare(sql);
    for (int i = 0; i < rows; ++i) {
        bind(statement, i);
        check(sqlite3_step(statement));
        // Makes the statement ready for the next row's bindings; values not bound again keep the
        // previous row's.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    execute("COMMIT");
}

int DirectSqlite::read(const char* sql, const Bind& bind)
{
    sqlite3_stmt* statement = prepare(sql);
    // An empty Bind means a query without parameters; calling it would throw.
    if (bind)
        bind(statement, 0);
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Asking for text makes SQLite convert numbers too, which is part of the cost measured.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            sqlite3_column_text(statement, column);
        ++rows;
    }
    // The loop also stops on an error, so the last code tells a finished read from a failed one.
    check(rc);
    sqlite3_finalize(statement);
    return rows;
}

std::vector<QStringList> DirectSqlite::texts(const char* sql, const Bind& bind)
{
    sqlite3_stmt* statement = prepare(sql);
    if (bind)
        bind(statement, 0);
    std::vector<QStringList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        // Copied at once: SQLite's pointer is only good until the next step or finalize.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
        rows.push_back(row);
    }
    check(rc);
    sqlite3_finalize(statement);
    return rows;
}

int DirectSqlite::number(const char* sql, const Bind& bind)
{
    sqlite3_stmt* statement = prepare(sql);
    if (bind)
        bind(statement, 0);
    check(sqlite3_step(statement));
    const int value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void check(int rc, sqlite3* db)
{
    // Step reports a row or the end with codes of their own, so three values count as success.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}

size_t readColumns(sqlite3_stmt* statement)
{
    size_t sum = 0;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            sum += size_t(sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT:
            sum += size_t(sqlite3_column_double(statement, column));
            break;
        case SQLITE_TEXT:
            // The first byte plus the length: "AB" adds 65 + 2 = 67, and an empty text adds 0 from
            // its terminator. NULLs and blobs add nothing.
            sum += size_t(sqlite3_column_text(statement, column)[0]) + size_t(sqlite3_column_bytes(statement, column));
            break;
        default:
            break;
        }
    }
    return sum;
}

} // namespace orvane::bench
