#include "SqliteStatement.h"

#include <sqlite3.h>

namespace orvane {

SqliteStatement::SqliteStatement(sqlite3* connection, const QString& sql)
    : m_connection(connection)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        recordError();
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::recordError()
{
    const int code = sqlite3_extended_errcode(m_connection);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
    m_error = QSqlError(message, message, QSqlError::StatementError, QString::number(code));
}

void SqliteStatement::resetIfRun()
{
    if (m_run) {
        sqlite3_reset(m_statement);
        m_run = false;
        m_rowPending = false;
    }
}

void SqliteStatement::bind(int position, const QVariant& value)
{
    resetIfRun();
    const int index = position + 1;
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    default:
        bindText(index, value.toString());
        break;
    }
}

// Short plain-ASCII texts, nearly every code and name of the archive, are
// copied into a buffer on the stack instead of a converted heap copy.
void SqliteStatement::bindText(int index, const QString& text)
{
    constexpr qsizetype shortText = 256;
    if (text.size() <= shortText) {
        char buffer[shortText];
        const QChar* characters = text.constData();
        qsizetype length = 0;
        while (length < text.size() && characters[length].unicode() < 0x80) {
            buffer[length] = char(characters[length].unicode());
            ++length;
        }
        if (length == text.size()) {
            sqlite3_bind_text(m_statement, index, buffer, int(length), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(const QString& name, const QVariant& value)
{
    const QByteArray parameter = ':' + name.toUtf8();
    const int index = sqlite3_bind_parameter_index(m_statement, parameter.constData());
    if (index > 0)
        bind(index - 1, value);
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Stepping a finished statement would run it again: it stays finished
    // until the next exec.
    m_finished = true;
    if (result != SQLITE_DONE)
        recordError();
    return false;
}

bool SqliteStatement::exec()
{
    m_error = QSqlError();
    if (m_run)
        sqlite3_reset(m_statement);
    m_run = true;
    m_finished = false;
    m_rowPending = step();
    return !m_error.isValid();
}

bool SqliteStatement::next()
{
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    return m_run && !m_finished && step();
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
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
    resetIfRun();
}

QSqlError SqliteStatement::error() const
{
    return m_error;
}

} // namespace orvane

namespace orvane {

QVariant SqliteStatement::lastInsertId() const
{
    return qlonglong(sqlite3_last_insert_rowid(m_connection));
}

} // namespace orvane
