/*
 * Runs one prepared statement straight on the SQLite library, turning Qt values into bound
 * parameters and result columns back into Qt values. The constructor compiles the SQL, the binds
 * fill the parameters, exec takes the first step and next hands out the rows, the first of which
 * exec has already fetched. Texts are bound without a copy, so the buffers in m_parameters must
 * stay unchanged for as long as the engine points at them. Failures are kept in m_error and read
 * through error() instead of being thrown.
 */
#include "SqliteStatement.h"

#include "SqliteText.h"

#include <QDate>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>

namespace orvane {

SqliteStatement::SqliteStatement(sqlite3* connection, const QString& sql)
    : m_connection(connection)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        recordError();
        m_statement = nullptr;
        return;
    }
    // Sized once and never grown afterwards: a short std::string holds its bytes inside itself, so
    // moving the vector's elements would leave the engine pointing at old memory.
    m_parameters.resize(size_t(sqlite3_bind_parameter_count(m_statement)));
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing a null statement, as left by a failed prepare, does nothing.
    sqlite3_finalize(m_statement);
}

void SqliteStatement::recordError()
{
    // The code and message belong to the connection, not the statement, so they are read before
    // another call on it can replace them.
    const int code = sqlite3_extended_errcode(m_connection);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
    // SQLite's text as the database's only: a message made of the error
    // reads it once.
    m_error = QSqlError(QString(), message, QSqlError::StatementError, QString::number(code));
}

void SqliteStatement::resetIfRun()
{
    // The bound values survive a reset. m_finished may stay set, because next() looks at m_run
    // first and exec clears both.
    if (m_run) {
        sqlite3_reset(m_statement);
        m_run = false;
        m_rowPending = false;
    }
}

void SqliteStatement::bind(int position, const QVariant& value)
{
    // SQLite refuses to bind to a statement that has been stepped and not reset. Binding therefore
    // also ends the reading of any rows still open.
    resetIfRun();
    // Positions count from 0 here and from 1 in SQLite. With two placeholders, position 2 becomes
    // index 3, is kept aside, and the next exec fails naming position 3.
    const int index = position + 1;
    if (index < 1 || size_t(index) > m_parameters.size()) {
        m_unboundPosition = position;
        return;
    }
    if (value.isNull()) {
        bindOther(index);
        sqlite3_bind_null(m_statement, index);
        return;
    }
    // The common types are read in place, without a conversion call.
    switch (value.typeId()) {
    case QMetaType::Int:
        bindOther(index);
        sqlite3_bind_int64(m_statement, index, *static_cast<const int*>(value.constData()));
        break;
    case QMetaType::LongLong:
        bindOther(index);
        sqlite3_bind_int64(m_statement, index, *static_cast<const qlonglong*>(value.constData()));
        break;
    case QMetaType::UInt:
    case QMetaType::Bool:
        bindOther(index);
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        bindOther(index);
        sqlite3_bind_double(m_statement, index, *static_cast<const double*>(value.constData()));
        break;
    case QMetaType::QString:
        bindText(index, *static_cast<const QString*>(value.constData()));
        break;
    case QMetaType::QDate: {
        // The ten characters have no terminating zero, so the length travels with them. An invalid
        // date has length 0 and is bound as an empty text, not as NULL.
        char text[10];
        const qsizetype length = isoDateText(*static_cast<const QDate*>(value.constData()), text);
        bindBytes(index, text, length);
        break;
    }
    case QMetaType::QTime: {
        const QTime time = *static_cast<const QTime*>(value.constData());
        // Written as HH:MM:SS, dropping the milliseconds. For an invalid time the parts are -1 and
        // the characters mean nothing, but the length 0 below keeps them from being read.
        const char text[8]
            = { char('0' + time.hour() / 10), char('0' + time.hour() % 10), ':', char('0' + time.minute() / 10),
                  char('0' + time.minute() % 10), ':', char('0' + time.second() / 10), char('0' + time.second() % 10) };
        bindBytes(index, text, time.isValid() ? 8 : 0);
        break;
    }
    // Types without a case of their own, an unsigned 64-bit number for example, are bound as the
    // text Qt makes of them.
    default:
        bindText(index, value.toString());
        break;
    }
}

// Plain-ASCII texts, nearly every code and name of the archive, are copied
// byte by byte into the parameter's own buffer, without a converted copy.
void SqliteStatement::bindText(int index, const QString& text)
{
    const QChar* characters = text.constData();
    const qsizetype size = text.size();
    Parameter& parameter = m_parameters[size_t(index - 1)];
    std::string& bytes = parameter.text;
    // Compared before the resize, which would make the sizes equal. An unchanged size also means
    // the buffer does not move, so the engine's pointer still holds if nothing is rebound.
    bool same = parameter.boundText && bytes.size() == size_t(size);
    bytes.resize(size_t(size));
    char* out = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = characters[i].unicode();
        // The first non-ASCII character drops the byte copy and converts the whole text: "Città"
        // has 5 characters but 6 bytes. The buffer has been rewritten, so it is rebound without
        // comparing.
        if (c >= 0x80) {
            bytes = text.toStdString();
            bindParameterText(index);
            return;
        }
        // The old byte is compared before it is overwritten. "A02" after "A01" differs at the
        // third byte and is rebound, while a second "A02" leaves the engine's value alone.
        same = same && out[i] == char(c);
        out[i] = char(c);
    }
    if (!same)
        bindParameterText(index);
}

void SqliteStatement::bindBytes(int index, const char* text, qsizetype length)
{
    Parameter& parameter = m_parameters[size_t(index - 1)];
    if (parameter.boundText && parameter.text.size() == size_t(length)
        && std::equal(text, text + length, parameter.text.data()))
        return;
    parameter.text.assign(text, size_t(length));
    bindParameterText(index);
}

void SqliteStatement::bindParameterText(int index)
{
    Parameter& parameter = m_parameters[size_t(index - 1)];
    // SQLITE_STATIC makes the engine keep this pointer instead of copying. An empty string still
    // gives a non-null pointer, so it is stored as an empty text; a null pointer would bind NULL.
    sqlite3_bind_text(m_statement, index, parameter.text.data(), int(parameter.text.size()), SQLITE_STATIC);
    parameter.boundText = true;
}

void SqliteStatement::bind(const QString& name, const QVariant& value)
{
    const QByteArray parameter = ':' + name.toUtf8();
    // SQLite returns 0 for a name the statement does not contain, and the value is then ignored
    // without an error. A name used several times has one index, so one bind fills them all.
    const int index = sqlite3_bind_parameter_index(m_statement, parameter.constData());
    if (index > 0)
        bind(index - 1, value);
}

int SqliteStatement::parameterPosition(const QString& name) const
{
    const QByteArray parameter = ':' + name.toUtf8();
    // An unknown name gives -1, from SQLite's 0.
    return sqlite3_bind_parameter_index(m_statement, parameter.constData()) - 1;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Stepping a finished statement would run it again: it stays finished
    // until the next exec.
    m_finished = true;
    // The normal end and a failure both return false; only error() tells them apart.
    if (result != SQLITE_DONE)
        recordError();
    return false;
}

bool SqliteStatement::exec()
{
    if (m_error.isValid())
        m_error = QSqlError(); // a blank error costs an allocation: only when one is to clear
    m_changes = 0;
    if (m_unboundPosition >= 0) {
        const QString message = QStringLiteral("Valore legato alla posizione %1, oltre i segnaposto dell'istruzione")
                                    .arg(m_unboundPosition + 1);
        m_error = QSqlError(QString(), message, QSqlError::StatementError);
        // Cleared once reported, so that a later exec can run.
        m_unboundPosition = -1;
        return false;
    }
    if (m_run)
        sqlite3_reset(m_statement);
    m_run = true;
    m_finished = false;
    // The first step is taken here so that a write happens, and an error shows, in exec itself.
    // For a query it also fetches row one, which next() must hand over before stepping again.
    m_rowPending = step();
    // A query leaves sqlite3_changes at the count of the last write on the connection, so only
    // statements that can write read it; the others report 0.
    if (!sqlite3_stmt_readonly(m_statement))
        m_changes = sqlite3_changes(m_connection);
    return !m_error.isValid();
}

bool SqliteStatement::next()
{
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    // For two rows, the first call returns the pending one, the second steps to the other, and the
    // third steps to the end and returns false, as do later calls.
    return m_run && !m_finished && step();
}

QVariant SqliteStatement::value(int column) const
{
    return storedValue(sqlite3_column_value(m_statement, column));
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// A float is written as Qt writes it, not as SQLite would.
QString SqliteStatement::text(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    case SQLITE_NULL:
        return QString();
    default:
        return value(column).toString();
    }
}

// A text is read as Qt reads a number, not as SQLite would.
double SqliteStatement::real(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
        return sqlite3_column_double(m_statement, column);
    // NULL reads as 0 here and in integer(); isNull tells it from a stored zero.
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toDouble();
    }
}

// A float is rounded and a text read as Qt does.
int SqliteStatement::integer(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return int(sqlite3_column_int64(m_statement, column));
    case SQLITE_NULL:
        return 0;
    default:
        return value(column).toInt();
    }
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

void SqliteStatement::finish()
{
    // Resetting an unfinished query lets go of the read lock it holds on the database. The
    // statement can be run again with the same values.
    resetIfRun();
}

const QSqlError& SqliteStatement::error() const
{
    return m_error;
}

int SqliteStatement::rowsAffected() const
{
    return m_changes;
}

} // namespace orvane

namespace orvane {

QVariant SqliteStatement::lastInsertId() const
{
    // This is the connection's last inserted row, so an insert by another statement on the same
    // connection replaces it.
    return qlonglong(sqlite3_last_insert_rowid(m_connection));
}

// Texts and blobs are copied out with their explicit lengths, so zero bytes inside them survive
// and the result outlives the next step, which invalidates the engine's own memory.
QVariant storedValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    }
}

} // namespace orvane
