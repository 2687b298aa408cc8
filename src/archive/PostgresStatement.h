#pragma once

#include "SqlStatement.h"

#include <QByteArray>
#include <QHash>
#include <QSqlError>

#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace orvane {

// A statement prepared on the server through libpq, on the connection
// beneath the Qt driver, and run with its values bound through the extended
// protocol: the values travel apart from the statement's text instead of
// being written into it as literals. Placeholders "?" and ":name" are the
// server's $1, $2, ...; values read back take the type of their column.
class PostgresStatement : public SqlStatement {
public:
    // The connection by its Qt name, so that the statement is dropped on the
    // server only while that connection still stands.
    PostgresStatement(pg_conn* connection, QString connectionName, const QString& sql);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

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

private:
    // The type a column's values take, or none when no row is read.
    QMetaType::Type typeOfValue(int column) const;
    QString numberedPlaceholders(const QString& sql);
    void recordError(const pg_result* result);
    bool connectionStillOpen() const;

    pg_conn* m_connection;
    QString m_connectionName;
    std::string m_name; // the statement's name on the server, unique in the process
    bool m_prepared = false;
    QHash<QString, int> m_named; // placeholder name -> its position
    int m_parameters = 0;
    // Each parameter's text as the server reads it; a null one is SQL NULL.
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    pg_result* m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    QSqlError m_error;
};

} // namespace orvane
