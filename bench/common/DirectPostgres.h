#pragma once

#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::bench {

// A libpq connection of its own to a PostgreSQL server, for the baselines
// the benchmarks set beside the suite's own code: the same statements sent
// directly, prepared once and run with bound parameters. Any failure ends
// the benchmark with the server's message.
class DirectPostgres {
public:
    // A parameter's text, or SQL NULL.
    using Value = std::optional<std::string>;

    // The server on the socket folder and port given, its tables looked up
    // in schema.
    DirectPostgres(const std::string& socketFolder, const std::string& port, const std::string& schema);
    ~DirectPostgres();
    DirectPostgres(const DirectPostgres&) = delete;
    DirectPostgres& operator=(const DirectPostgres&) = delete;

    // Runs SQL without parameters (one or more statements).
    void execute(const std::string& sql);
    // Prepares a statement under a name, its parameters $1, $2, ...
    void prepare(const std::string& name, const std::string& sql);
    // Runs a prepared statement; its rows, every column as text ("" for
    // NULL), and the number of rows it changed.
    struct Result {
        std::vector<std::vector<std::string>> rows;
        long changed = 0;
    };
    Result run(const std::string& name, const std::vector<Value>& values);
    // Runs a prepared statement and hands back libpq's own result, for a
    // reader that takes each value where libpq holds it; the caller clears it.
    PGresult* result(const std::string& name, const std::vector<const char*>& values);

private:
    PGconn* m_connection = nullptr;
};

} // namespace orvane::bench
