#pragma once

#include "DirectJournal.h"
#include "DirectPostgres.h"

#include <QString>

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orvane::bench {

// The direct journal's statements on the SQLite C API.
class SqliteJournalSource {
public:
    using Statement = sqlite3_stmt*;
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement)
            : m_statement(statement)
        {
        }
        QString text(int column) const
        {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)));
        }
        double real(int column) const { return sqlite3_column_double(m_statement, column); }
        int integer(int column) const { return sqlite3_column_int(m_statement, column); }
        bool boolean(int column) const { return sqlite3_column_int(m_statement, column) != 0; }

    private:
        sqlite3_stmt* m_statement;
    };

    explicit SqliteJournalSource(sqlite3* db);
    ~SqliteJournalSource();
    SqliteJournalSource(const SqliteJournalSource&) = delete;
    SqliteJournalSource& operator=(const SqliteJournalSource&) = delete;

    Statement prepare(const char* sql);
    void forEachRow(
        Statement statement, std::initializer_list<DirectValue> values, const std::function<void(const Row&)>& row);
    void begin();
    void end();

private:
    sqlite3* m_db;
    std::vector<sqlite3_stmt*> m_statements;
};

// The direct journal's statements sent with libpq, each prepared once and
// run with its values bound, every value read where libpq holds it; the read
// transaction is the snapshot the journal reads on (repeatable read, read
// only).
class PostgresJournalSource {
public:
    using Statement = int;
    class Row {
    public:
        Row(PGresult* result, int row)
            : m_result(result)
            , m_row(row)
        {
        }
        QString text(int column) const
        {
            return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
        }
        // With a point whatever the locale, as the server writes it.
        double real(int column) const
        {
            const char* text = PQgetvalue(m_result, m_row, column);
            double number = 0;
            std::from_chars(text, text + PQgetlength(m_result, m_row, column), number);
            return number;
        }
        int integer(int column) const { return std::atoi(PQgetvalue(m_result, m_row, column)); }
        bool boolean(int column) const { return PQgetvalue(m_result, m_row, column)[0] == 't'; }

    private:
        PGresult* m_result;
        int m_row;
    };

    explicit PostgresJournalSource(DirectPostgres& server);

    Statement prepare(const char* sql);
    void forEachRow(
        Statement statement, std::initializer_list<DirectValue> values, const std::function<void(const Row&)>& row);
    void begin();
    void end();

private:
    DirectPostgres& m_server;
    std::vector<std::string> m_names;
};

} // namespace orvane::bench
