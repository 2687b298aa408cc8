/*
 * Prepares one SQL statement on the server through libpq, runs it with bound values and reads its
 * rows back, with text as the wire form in both directions. The constructor numbers the
 * placeholders and prepares; bind() stores each value as text, exec() sends them and keeps the
 * complete result, and next() moves a row index over it. The readers convert the server's text
 * according to the column's type. They depend on m_result and m_row, which finish() resets while
 * the prepared statement and its bound values stay ready for another exec().
 */
#include "PostgresStatement.h"

#include "Placeholders.h"
#include "SqliteText.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>

#include <libpq-fe.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid).
enum : Oid {
    boolOid = 16,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    oidOid = 26,
    float4Oid = 700,
    float8Oid = 701,
    dateOid = 1082,
    timeOid = 1083,
    timestampOid = 1114,
    timestamptzOid = 1184,
    numericOid = 1700,
};

// Decides which C++ value a column yields, and so which typed reader can take its short path. int2
// and int4 share Int, while the two float types and numeric share Double; a type not listed is
// read as its text.
QMetaType::Type typeOfColumn(Oid type)
{
    switch (type) {
    case boolOid:
        return QMetaType::Bool;
    case int2Oid:
    case int4Oid:
        return QMetaType::Int;
    case int8Oid:
        return QMetaType::LongLong;
    case oidOid:
        return QMetaType::UInt;
    case float4Oid:
    case float8Oid:
    case numericOid:
        return QMetaType::Double;
    case dateOid:
        return QMetaType::QDate;
    case timeOid:
        return QMetaType::QTime;
    case timestampOid:
    case timestamptzOid:
        return QMetaType::QDateTime;
    default:
        return QMetaType::QString;
    }
}

// The server writes a number with a point whatever the workstation's
// locale, which strtod would follow (an Italian one reads "230.50" as 230).
double numberOfText(const char* text, int length)
{
    double number = 0;
    // from_chars ignores the locale and stops at the given length, so "230.50" gives 230.5. Text
    // it cannot convert leaves the initial 0 in place.
    std::from_chars(text, text + length, number);
    return number;
}

// Expects text that is not SQL NULL, which value() rules out first. The integer cases ignore the
// length and rely on the zero byte libpq puts after a field's text.
QVariant valueOfText(QMetaType::Type type, const char* text, int length)
{
    switch (type) {
    case QMetaType::Bool:
        return text[0] == 't';
    case QMetaType::Int:
        return int(std::strtol(text, nullptr, 10));
    case QMetaType::LongLong:
        return qlonglong(std::strtoll(text, nullptr, 10));
    case QMetaType::UInt:
        return uint(std::strtoul(text, nullptr, 10));
    case QMetaType::Double:
        return numberOfText(text, length);
    case QMetaType::QDate:
        return dateFromIsoText(text, length);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs);
    default:
        return QString::fromUtf8(text, length);
    }
}

// A value as the server reads it in text form.
QByteArray textOfValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QByteArrayLiteral("NaN");
        if (std::isinf(number))
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        // The shortest form that reads back as the same double: 0.1 is sent as "0.1", not as a
        // long run of digits. QString::number writes a point whatever the locale.
        return QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QDate: {
        char text[16];
        // isoDateText fills the buffer and returns the length; QByteArray copies the characters,
        // so the local buffer may go out of scope.
        return QByteArray(text, isoDateText(value.toDate(), text));
    }
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

// A value that cannot be written (an invalid date or time) is blank.
bool blank(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

std::string nextStatementName()
{
    // Shared by the whole process and atomic, so statements made on different threads still get
    // distinct names: orv_1, orv_2 and so on. Two live statements with one name on the same
    // connection would clash at PQprepare.
    static std::atomic<unsigned long> counter { 0 };
    return "orv_" + std::to_string(++counter);
}

} // namespace

PostgresStatement::PostgresStatement(pg_conn* connection, QString connectionName, const QString& sql)
    : m_connection(connection)
    , m_connectionName(std::move(connectionName))
    , m_name(nextStatementName())
{
    // Must come before the two vectors are sized, because numbering the placeholders is what
    // counts m_parameters.
    const QByteArray text = numberedPlaceholders(sql).toUtf8();
    m_values.resize(size_t(m_parameters));
    // A parameter that is never bound is sent as NULL.
    m_null.assign(size_t(m_parameters), true);
    // No parameter types are given, so the server infers them from the statement. A failure does
    // not throw: m_prepared stays false, the error is recorded, and exec() then returns false with
    // that error still readable.
    PGresult* result = PQprepare(m_connection, m_name.c_str(), text.constData(), 0, nullptr);
    if (PQresultStatus(result) == PGRES_COMMAND_OK)
        m_prepared = true;
    else
        recordError(result);
    PQclear(result);
}

PostgresStatement::~PostgresStatement()
{
    finish();
    // The check precedes any use of m_connection, since after a reconnection the pointer may refer
    // to a freed handle. A statement that was never prepared has no name to drop on the server.
    if (!m_prepared || !connectionStillOpen())
        return;
    const std::string deallocate = "DEALLOCATE " + m_name;
    PQclear(PQexec(m_connection, deallocate.c_str()));
}

// Whether the connection the statement was prepared on is still the one
// the Qt connection holds: after a reconnection its handle is gone.
bool PostgresStatement::connectionStillOpen() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    // The false argument keeps this lookup from opening a closed connection as a side effect.
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    // The handle variant holds a PGconn pointer, hence the double indirection. The comparison must
    // stay before PQstatus, which may be called only on a pointer known to be current.
    return handle.isValid() && *static_cast<PGconn* const*>(handle.constData()) == m_connection
        && PQstatus(m_connection) == CONNECTION_OK;
}

// "?" and ":name" (the same name, the same number) become $1, $2, ...
QString PostgresStatement::numberedPlaceholders(const QString& sql)
{
    // Numbers on the server start at 1, positions in this class at 0. For "a = ? and b = :x and c
    // = :x" the text becomes $1, $2, $2; m_parameters ends at 2 and x is stored at position 1.
    return replacePlaceholders(sql, [this](const QString& name) {
        if (name.isEmpty())
            return QLatin1Char('$') + QString::number(++m_parameters);
        if (!m_named.contains(name))
            m_named.insert(name, m_parameters++);
        return QLatin1Char('$') + QString::number(m_named.value(name) + 1);
    });
}

void PostgresStatement::bind(int position, const QVariant& value)
{
    // A position outside the statement is ignored without an error.
    if (position < 0 || position >= m_parameters)
        return;
    const size_t index = size_t(position);
    // The null flag is kept apart from the text, so an empty string is sent as an empty string and
    // not as NULL.
    m_null[index] = blank(value);
    m_values[index] = m_null[index] ? QByteArray() : textOfValue(value);
}

void PostgresStatement::bind(const QString& name, const QVariant& value)
{
    const auto found = m_named.constFind(name);
    if (found != m_named.cend())
        bind(*found, value);
}

int PostgresStatement::parameterPosition(const QString& name) const
{
    return m_named.value(name, -1);
}

bool PostgresStatement::exec()
{
    // Frees the previous run's result and puts the row index back before the first row; bound
    // values are kept, so a caller may rebind just those that change.
    finish();
    if (!m_prepared)
        return false;
    std::vector<const char*> values(m_values.size());
    std::vector<int> lengths(m_values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // These pointers borrow from m_values, which must not change until PQexecPrepared returns.
        // A null pointer is how libpq is told of SQL NULL.
        values[i] = m_null[i] ? nullptr : m_values[i].constData();
        lengths[i] = int(m_values[i].size());
    }
    // The null format array makes all parameters text, and the final 0 asks for the results as
    // text too, which the readers below rely on.
    m_result = PQexecPrepared(m_connection, m_name.c_str(), m_parameters, values.data(), lengths.data(), nullptr, 0);
    const ExecStatusType status = PQresultStatus(m_result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The error is read out of the result, so this has to happen before finish() frees it.
        recordError(m_result);
        finish();
        return false;
    }
    m_error = QSqlError();
    m_rows = PQntuples(m_result);
    return true;
}

bool PostgresStatement::next()
{
    // With two rows the index goes from -1 to 0 to 1, and the third call returns false. The index
    // then stays on the last row, so the end is known from this return value alone.
    if (!m_result || m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

QMetaType::Type PostgresStatement::typeOfValue(int column) const
{
    // UnknownType stands for "nothing to read": no result, no row reached yet, or a column out of
    // range. The readers test it before they touch the result.
    if (!m_result || m_row < 0 || column < 0 || column >= PQnfields(m_result))
        return QMetaType::UnknownType;
    return typeOfColumn(PQftype(m_result, column));
}

QVariant PostgresStatement::value(int column) const
{
    const QMetaType::Type type = typeOfValue(column);
    if (type == QMetaType::UnknownType)
        return QVariant();
    // libpq gives an empty string for a NULL field, so without this test a NULL number would read
    // as 0. The variant returned is null but still has the column's type.
    if (PQgetisnull(m_result, m_row, column))
        return QVariant(QMetaType(type));
    return valueOfText(type, PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

bool PostgresStatement::isNull(int column) const
{
    return typeOfValue(column) == QMetaType::UnknownType || PQgetisnull(m_result, m_row, column);
}

// The typed reads take the server's text of a value of their own kind as
// value() would, without the Qt value; other kinds go through value().
QString PostgresStatement::text(int column) const
{
    // NULL and other column types take the slower path through value(), so a NULL reads as an
    // empty string and a number as its text.
    if (typeOfValue(column) != QMetaType::QString || PQgetisnull(m_result, m_row, column))
        return value(column).toString();
    return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

double PostgresStatement::real(int column) const
{
    if (typeOfValue(column) != QMetaType::Double || PQgetisnull(m_result, m_row, column))
        return value(column).toDouble();
    return numberOfText(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

int PostgresStatement::integer(int column) const
{
    // An int8 column is LongLong, not Int, and so is converted through value().
    if (typeOfValue(column) != QMetaType::Int || PQgetisnull(m_result, m_row, column))
        return value(column).toInt();
    return int(std::strtol(PQgetvalue(m_result, m_row, column), nullptr, 10));
}

int PostgresStatement::columnCount() const
{
    // Known as soon as exec() succeeds, even when the result has no rows.
    return m_result ? PQnfields(m_result) : 0;
}

QString PostgresStatement::columnName(int column) const
{
    return m_result ? QString::fromUtf8(PQfname(m_result, column)) : QString();
}

void PostgresStatement::finish()
{
    // PQclear accepts a null pointer, so finish() may be called repeatedly or before the first
    // exec().
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
}

const QSqlError& PostgresStatement::error() const
{
    return m_error;
}

int PostgresStatement::rowsAffected() const
{
    // -1 means there is no result. libpq gives an empty string for a command that has no row
    // count, which atoi turns into 0.
    return m_result ? std::atoi(PQcmdTuples(m_result)) : -1;
}

QVariant PostgresStatement::lastInsertId() const
{
    // A null variant whatever was run; a caller that needs a generated key has to obtain it by
    // other means.
    return QVariant();
}

// The server's message and its SQLSTATE, as the Qt driver gives them; a
// failure that left the connection broken is a connection error.
void PostgresStatement::recordError(const pg_result* result)
{
    // The result may be null when libpq could not send the command or ran out of memory; the
    // message then comes from the connection and there is no SQLSTATE.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection);
    const QSqlError::ErrorType type
        = PQstatus(m_connection) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError;
    m_error = QSqlError(QString(), QString::fromUtf8(message && *message ? message : PQerrorMessage(m_connection)),
        type, state ? QString::fromLatin1(state) : QString());
}

} // namespace orvane
