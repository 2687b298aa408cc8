#pragma once

#include "SqlStatement.h"

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace orvane {

// A statement run directly on the SQLite connection beneath the Qt driver:
// the embedded engine's hot paths (appends, key finds, reading rows) then
// cost little more than the engine's own work.
class SqliteStatement : public SqlStatement {
public:
    SqliteStatement(sqlite3* connection, const QString& sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int position, const QVariant& value) override;
    void bind(const QString& name, const QVariant& value) override;
    int parameterPosition(const QString& name) const override;
    bool exec() override;
    bool next() override;
    QVariant value(int column) const override;
    bool isNull(int column) const override;
    QString text(int column) const override;
    double real(int column) const override;
    int integer(int column) const override;
    int columnCount() const override;
    QString columnName(int column) const override;
    void finish() override;
    const QSqlError& error() const override;
    int rowsAffected() const override;
    QVariant lastInsertId() const override;

    // The engine's statement, for reading a column as a field's type.
    sqlite3_stmt* handle() const { return m_statement; }

private:
    void resetIfRun();
    void bindText(int index, const QString& text);
    void bindBytes(int index, const char* bytes, qsizetype length);
    void bindParameterText(int index);
    // A value other than a text: the parameter's kept text no longer holds.
    void bindOther(int index) { m_parameters[size_t(index - 1)].boundText = false; }
    bool step();
    void recordError();

    sqlite3* m_connection;
    sqlite3_stmt* m_statement = nullptr;
    bool m_run = false;
    bool m_rowPending = false;
    bool m_finished = false;
    QSqlError m_error;
    int m_changes = 0;
    int m_unboundPosition = -1; // a value bound past the placeholders, told by the next run
    // The bytes of each bound text, kept until the parameter is bound again:
    // the engine reads them in place instead of taking a copy of its own. The
    // engine keeps its values from run to run, so a parameter whose text is
    // bound again unchanged is left as it is: rows written one after another
    // mostly repeat their codes and dates.
    struct Parameter {
        std::string text;
        bool boundText = false; // the engine's value is text
    };
    std::vector<Parameter> m_parameters;
};

// A value as SQLite stores it, as a Qt value: integer, float, text, bytes or
// none.
QVariant storedValue(sqlite3_value* value);

} // namespace orvane
