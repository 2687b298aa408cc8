/*
 * Runs a select on an alias's connection and reads it row by row. Opening prepares the text, binds
 * the stored parameters, executes, lists the visible columns and moves to the first row. Two
 * parallel lists, m_columns and m_names, turn a shown index into a statement column, which is how
 * the row id stays hidden. Parameters outlive close() and a change of text, so a query can be
 * reopened with some of them changed.
 */
#include "Query.h"

#include "Database.h"
#include "Session.h"
#include "SqlDriver.h"
#include "SqlStatement.h"
#include "StorageError.h"

namespace orvane {

Query::Query(Session& session, QString alias, QString sql)
    : m_session(session)
    , m_alias(std::move(alias))
    , m_sql(std::move(sql))
{
}

Query::~Query() = default;

void Query::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

void Query::setSql(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char(' ')));
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // The colon is dropped because the statement's bind adds its own; ":Polizza" and "Polizza" are
    // thus one parameter.
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void Query::open()
{
    close();
    Database& database = m_session.database(m_alias);
    m_statement = database.prepare(m_sql);
    for (auto param = m_params.cbegin(); param != m_params.cend(); ++param)
        m_statement->bind(param.key(), param.value());
    if (!m_statement->exec()) {
        // The statement belonged to the lost connection, so opening starts over: a new prepare,
        // and every parameter bound again.
        if (database.reconnectedAfterLoss(m_statement->error())) {
            open();
            return;
        }
        database.fail(m_statement->error(), {});
    }
    // With columns orv_rid, Polizza, Premio the list becomes 1, 2, so shown index 0 reads
    // statement column 1.
    for (int column = 0; column < m_statement->columnCount(); ++column) {
        const QString name = m_statement->columnName(column);
        if (name.compare(QLatin1String(rowIdColumn), Qt::CaseInsensitive) != 0) {
            m_columns.append(column);
            m_names.append(name);
        }
    }
    // next() reports eof for a failed read as well as for an empty result, so the statement goes
    // to the database's check straight after.
    next();
    database.check(*m_statement);
}

void Query::close()
{
    m_statement.reset();
    m_columns.clear();
    m_names.clear();
    m_eof = true;
}

void Query::next()
{
    m_eof = !m_statement || !m_statement->next();
}

int Query::fieldCount() const
{
    return int(m_columns.size());
}

QString Query::fieldName(int index) const
{
    return m_names.value(index);
}

int Query::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw StorageError(StorageError::Kind::MissingField, QStringLiteral("Campo %1 non trovato nella query").arg(name));
}

QVariant Query::value(const QString& name) const
{
    return value(columnIndex(name));
}

QVariant Query::value(int index) const
{
    // m_eof is false only while a statement stands on a row, so this also covers a query that was
    // never opened.
    if (m_eof)
        return QVariant();
    return m_statement->value(m_columns.value(index));
}

QString Query::asString(const QString& name) const
{
    return value(name).toString();
}

int Query::asInteger(const QString& name) const
{
    return value(name).toInt();
}

double Query::asFloat(const QString& name) const
{
    return value(name).toDouble();
}

QDate Query::asDate(const QString& name) const
{
    // The driver converts the value, since an engine may hold dates as ISO text.
    return m_session.database(m_alias).driver().fromStorage(FieldType::Date, value(name)).toDate();
}

} // namespace orvane
