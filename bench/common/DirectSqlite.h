#pragma once

#include <QStringList>

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace orvane::bench {

// A connection of its own to an alias's SQLite file, on the C API, for the
// baselines the benchmarks set beside the suite's own code: the same SQL
// done directly, in the same process and on the same file. Any failure
// ends the benchmark with SQLite's message.
class DirectSqlite {
public:
    using Bind = std::function<void(sqlite3_stmt* statement, int row)>;

    // The archive of alias under folder, as freshArchive lays it out.
    DirectSqlite(const QString& folder, const QString& alias);
    ~DirectSqlite();
    DirectSqlite(const DirectSqlite&) = delete;
    DirectSqlite& operator=(const DirectSqlite&) = delete;

    sqlite3* handle() const { return m_db; }
    // Ends the benchmark when rc is an error.
    void check(int rc) const;
    void execute(const char* sql);
    // Runs a statement in one transaction once per row, the row's number
    // bound by the given step.
    void fill(const char* sql, int rows, const Bind& bind);
    // Reads every column of every row of a query as text, as a list shows
    // them, its values bound by the given step (row 0); the rows read.
    int read(const char* sql, const Bind& bind = {});
    // Every row of a query, its columns as text, its values bound by the
    // given step (row 0).
    std::vector<QStringList> texts(const char* sql, const Bind& bind = {});
    // The first column of the first row of a query, as a number.
    int number(const char* sql, const Bind& bind = {});

private:
    sqlite3_stmt* prepare(const char* sql) const;

    sqlite3* m_db = nullptr;
};

// Ends the benchmark with SQLite's message when rc is an error.
void check(int rc, sqlite3* db);
// A prepared statement; a failure ends the benchmark.
sqlite3_stmt* prepare(sqlite3* db, const char* sql);

// Reads every column of a statement's current row into a value of its
// stored type, as a program that uses the row must; a checksum, so that
// nothing is skipped.
size_t readColumns(sqlite3_stmt* statement);

} // namespace orvane::bench
