/*
 * Runs the direct journal's statements on SQLite and on PostgreSQL behind the same calls: prepare,
 * begin, forEachRow, end. SQLite rows are read from the statement while it is stepped, PostgreSQL
 * rows from a result already received in full, so in both a Row is valid only during its callback.
 */
#include "JournalSources.h"

#include "DirectSqlite.h"

namespace orvane::bench {

SqliteJournalSource::SqliteJournalSource(sqlite3* db)
    : m_db(db)
{
}

SqliteJournalSource::~SqliteJournalSource()
{
    // The connection is not closed here, and has to stay open until these statements are
    // finalized.
    for (sqlite3_stmt* statement : m_statements)
        sqlite3_finalize(statement);
}

SqliteJournalSource::Statement SqliteJournalSource::prepare(const char* sql)
{
    m_statements.push_back(bench::prepare(m_db, sql));
    return m_statements.back();
}

void SqliteJournalSource::forEachRow(
    Statement statement, std::initializer_list<DirectValue> values, const std::function<void(const Row&)>& row)
{
    int position = 0;
    // SQLite numbers parameters from 1. Texts are bound without a copy, which holds because the
    // values outlive the stepping below.
    for (const DirectValue& value : values) {
        ++position;
        if (const int* number = std::get_if<int>(&value))
            sqlite3_bind_int(statement, position, *number);
        else
            sqlite3_bind_text(statement, position, std::get<QByteArray>(value).constData(), -1, SQLITE_STATIC);
    }
    const Row current(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
        row(current);
    // SQLite refuses new bindings on a stepped statement until it is reset.
    sqlite3_reset(statement);
}

void SqliteJournalSource::begin()
{
    check(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db);
}

void SqliteJournalSource::end()
{
    check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
}

PostgresJournalSource::PostgresJournalSource(DirectPostgres& server)
    : m_server(server)
{
}

// The statement's "?" placeholders become libpq's $1, $2, ...
PostgresJournalSource::Statement PostgresJournalSource::prepare(const char* sql)
{
    std::string text;
    int placeholder = 0;
    // Every question mark is replaced, so the SQL must not have one inside a literal.
    for (const char* c = sql; *c; ++c) {
        if (*c == '?')
            text += "$" + std::to_string(++placeholder);
        else
            text += *c;
    }
    m_names.push_back("giornale_" + std::to_string(m_names.size() + 1));
    m_server.prepare(m_names.back(), text);
    // The handle is the index into m_names: giornale_1 has handle 0.
    return Statement(m_names.size() - 1);
}

void PostgresJournalSource::forEachRow(
    Statement statement, std::initializer_list<DirectValue> values, const std::function<void(const Row&)>& row)
{
    std::vector<std::string> numbers;
    // The texts point into these strings; without the reservation, growth could move them and
    // leave dangling pointers.
    numbers.reserve(values.size());
    std::vector<const char*> texts;
    for (const DirectValue& value : values) {
        if (const int* number = std::get_if<int>(&value)) {
            numbers.push_back(std::to_string(*number));
            texts.push_back(numbers.back().c_str());
        } else {
            texts.push_back(std::get<QByteArray>(value).constData());
        }
    }
    PGresult* result = m_server.result(m_names[size_t(statement)], texts);
    for (int index = 0; index < PQntuples(result); ++index)
        row(Row(result, index));
    PQclear(result);
}

void PostgresJournalSource::begin()
{
    // At PostgreSQL's default level each statement would see its own snapshot.
    m_server.execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresJournalSource::end()
{
    m_server.execute("COMMIT");
}

} // namespace orvane::bench
