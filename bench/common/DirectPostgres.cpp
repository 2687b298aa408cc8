/*
 * Runs SQL through libpq on one connection, opened by the constructor and closed by the
 * destructor. A statement is prepared under a name first, then run by that name. Results pass
 * through checked, which exits the process on failure, so later code sees only successes.
 */
#include "DirectPostgres.h"

#include <cstdio>
#include <cstdlib>

namespace orvane::bench {

namespace {

void failWith(PGconn* connection)
{
    std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(connection));
    std::exit(1);
}

// Ends the benchmark unless the result is a success; frees it otherwise.
PGresult* checked(PGresult* result, PGconn* connection)
{
    const ExecStatusType status = PQresultStatus(result);
    // A query that returns rows reports PGRES_TUPLES_OK even when it finds none. A null result
    // counts as a fatal error.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The message belongs to the connection, so it outlives the cleared result.
        PQclear(result);
        failWith(connection);
    }
    return result;
}

} // namespace

DirectPostgres::DirectPostgres(const std::string& socketFolder, const std::string& port, const std::string& schema)
{
    const char* keywords[] = { "host", "port", "dbname", "user", nullptr };
    const char* values[] = { socketFolder.c_str(), port.c_str(), "postgres", "postgres", nullptr };
    m_connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(m_connection) != CONNECTION_OK)
        failWith(m_connection);
    // SET takes no bound parameters, hence set_config; false keeps the setting for the whole
    // session, not just this transaction.
    const char* path[] = { schema.c_str() };
    // Only warnings and errors: the server's notices are not the benchmark's output.
    PQclear(
        checked(PQexecParams(m_connection,
                    "SELECT set_config('search_path', $1, false), set_config('client_min_messages', 'warning', false)",
                    1, nullptr, path, nullptr, nullptr, 0),
            m_connection));
}

DirectPostgres::~DirectPostgres()
{
    PQfinish(m_connection);
}

void DirectPostgres::execute(const std::string& sql)
{
    // With several statements, PQexec stops at the first error and returns only the last result.
    PQclear(checked(PQexec(m_connection, sql.c_str()), m_connection));
}

void DirectPostgres::prepare(const std::string& name, const std::string& sql)
{
    PQclear(checked(PQprepare(m_connection, name.c_str(), sql.c_str(), 0, nullptr), m_connection));
}

PGresult* DirectPostgres::result(const std::string& name, const std::vector<const char*>& values)
{
    return checked(PQexecPrepared(m_connection, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0),
        m_connection);
}

DirectPostgres::Result DirectPostgres::run(const std::string& name, const std::vector<Value>& values)
{
    std::vector<const char*> texts;
    texts.reserve(values.size());
    // These pointers borrow from values, which must stay unchanged until the call returns.
    for (const Value& value : values)
        texts.push_back(value ? value->c_str() : nullptr);
    PGresult* result = this->result(name, texts);
    Result read;
    for (int row = 0; row < PQntuples(result); ++row) {
        std::vector<std::string> columns;
        for (int column = 0; column < PQnfields(result); ++column)
            columns.emplace_back(PQgetvalue(result, row, column), size_t(PQgetlength(result, row, column)));
        read.rows.push_back(std::move(columns));
    }
    // Read before PQclear, which frees this text. A SELECT of 3 rows gives 3 too; a command
    // without a count gives "", hence 0.
    read.changed = std::atol(PQcmdTuples(result));
    PQclear(result);
    return read;
}

} // namespace orvane::bench
