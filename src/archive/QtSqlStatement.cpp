/*
 * Puts one QSqlQuery behind the SqlStatement interface. The constructor prepares the text, then
 * come bind, exec and next. A failed prepare raises nothing here and has to be read from error().
 */
#include "QtSqlStatement.h"

namespace orvane {

QtSqlStatement::QtSqlStatement(const QSqlDatabase& connection, const QString& sql)
    : m_query(connection)
{
    // Must come before prepare to take effect; rows can then only be read onwards, which spares Qt
    // from caching them.
    m_query.setForwardOnly(true);
    m_query.prepare(sql);
}

void QtSqlStatement::bind(int position, const QVariant& value)
{
    m_query.bindValue(position, value);
}

void QtSqlStatement::bind(const QString& name, const QVariant& value)
{
    m_query.bindValue(QLatin1Char(':') + name, value);
}

bool QtSqlStatement::exec()
{
    const bool done = m_query.exec();
    // Column count and names come from this copy, so after a failed exec there are no columns.
    m_record = done ? m_query.record() : QSqlRecord();
    return done;
}

bool QtSqlStatement::next()
{
    return m_query.next();
}

QVariant QtSqlStatement::value(int column) const
{
    return m_query.value(column);
}

int QtSqlStatement::columnCount() const
{
    return m_record.count();
}

QString QtSqlStatement::columnName(int column) const
{
    return m_record.fieldName(column);
}

void QtSqlStatement::finish()
{
    m_query.finish();
}

const QSqlError& QtSqlStatement::error() const
{
    // lastError() returns a temporary, so it is kept in a member to hand out a reference; the next
    // call overwrites it.
    m_error = m_query.lastError();
    return m_error;
}

int QtSqlStatement::rowsAffected() const
{
    return m_query.numRowsAffected();
}

} // namespace orvane

namespace orvane {

QVariant QtSqlStatement::lastInsertId() const
{
    return m_query.lastInsertId();
}

} // namespace orvane
