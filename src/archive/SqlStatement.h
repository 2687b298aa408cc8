#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>

namespace orvane {

// How many values a multi-row insert binds at most: well below the bound
// values either engine takes in one statement.
inline constexpr int valuesPerStatement = 8000;

// One prepared SQL statement of a connection, run as often as needed with new
// values. Placeholders are bound by position (in the order they appear) or by
// name (without the colon).
class SqlStatement {
public:
    virtual ~SqlStatement() = default;

    virtual void bind(int position, const QVariant& value) = 0;
    virtual void bind(const QString& name, const QVariant& value) = 0;
    // The position of a named placeholder, for binding by position a value
    // bound many times; -1 when the statement has none of that name.
    virtual int parameterPosition(const QString& name) const = 0;
    // Runs the statement; false on failure, with error() telling why.
    virtual bool exec() = 0;
    // Moves to the next result row; false at the end or on failure.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Typed reads of a column of the current row, straight from the engine's
    // value where it already is of that kind, with no Qt value between; a
    // value of another kind reads as value() converted. A blank value reads
    // as an empty text or 0.
    virtual bool isNull(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual double real(int column) const = 0;
    // As an int, the archive's integers, cut as QVariant::toInt cuts them.
    virtual int integer(int column) const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // Releases the result, so that the statement holds no lock meanwhile.
    virtual void finish() = 0;
    virtual const QSqlError& error() const = 0;
    // How many rows the last run inserted, changed or deleted.
    virtual int rowsAffected() const = 0;
    // The row id of the row the last insert added, where the engine tells it.
    virtual QVariant lastInsertId() const = 0;
};

} // namespace orvane
