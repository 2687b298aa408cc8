/*
 * Runs a select for an alias and exposes its rows one at a time, hiding the storage layer's row id
 * column. open() borrows a statement from the Database, binds the parameters by position,
 * executes, maps visible fields to statement columns and stands on the first row. Readers
 * translate a field index through that map. Placeholder positions and the column map outlive
 * close() and are reused until the text changes, or, for the positions, the set of parameter
 * names.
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
    if (sql == m_sql)
        return;
    m_sql = sql;
    // Needed even if the new text has as many columns as the old: "select A" and "select B" both
    // have one, and the count alone would keep the old names.
    m_resolvedCount = -1;
    m_boundNames.clear();
}

void Query::setSql(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char(' ')));
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // ":Polizza" and "Polizza" set the same parameter. Values survive setSql() and close() until
    // they are set again.
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void Query::open()
{
    close();
    Database& database = this->database();
    const QStringList names = m_params.keys();
    m_statement = database.lend(m_sql, names);
    bindParams(names);
    if (!m_statement->exec()) {
        // After a successful reconnection the whole sequence starts again, because the statement
        // at hand was prepared on the lost connection.
        if (database.reconnectedAfterLoss(m_statement->error())) {
            open();
            return;
        }
        database.fail(m_statement->error(), {});
    }
    // Comes after exec(), since a PostgresStatement knows its columns only from a result.
    resolveColumns();
    next();
    // Checked after the first step too, because next() returns false both for no more rows and for
    // a failed read.
    database.check(*m_statement);
}

// The values go by position: a lookup run for every row of a list finds
// its placeholders by name once.
void Query::bindParams(const QStringList& names)
{
    if (names != m_boundNames) {
        m_boundNames = names;
        m_positions.clear();
        for (const QString& name : names)
            m_positions.append(m_statement->parameterPosition(name));
    }
    // QVariantMap iterates in the order of keys(), so index matches names. For "x = :b and y = :a"
    // the names are a, b and the positions 1, 0. A parameter absent from the text has -1 and is
    // skipped.
    qsizetype index = 0;
    for (auto param = m_params.cbegin(); param != m_params.cend(); ++param, ++index) {
        if (m_positions[index] >= 0)
            m_statement->bind(m_positions[index], param.value());
    }
}

Database& Query::database() const
{
    // Looked up on first use and kept. The Session owns the Database, so the Query must not be
    // used after its Session is gone.
    if (!m_database)
        m_database = &m_session.database(m_alias);
    return *m_database;
}

void Query::resolveColumns()
{
    const int count = m_statement->columnCount();
    if (count == m_resolvedCount)
        return;
    m_resolvedCount = count;
    m_columns.clear();
    m_names.clear();
    m_byName.clear();
    for (int column = 0; column < count; ++column) {
        const QString name = m_statement->columnName(column);
        // With the row id first, followed by Name and Total, m_columns becomes 1, 2: field 0 is
        // statement column 1.
        if (name.compare(QLatin1String(rowIdColumn), Qt::CaseInsensitive) != 0) {
            m_byName.emplace(name, int(m_columns.size()));
            m_columns.append(column);
            m_names.append(name);
        }
    }
}

void Query::close()
{
    m_statement.reset();
    m_eof = true;
}

void Query::next()
{
    m_eof = !m_statement || !m_statement->next();
}

int Query::fieldCount() const
{
    return m_statement ? int(m_columns.size()) : 0;
}

QString Query::fieldName(int index) const
{
    return m_statement ? m_names.value(index) : QString();
}

int Query::fieldIndex(const QString& name) const
{
    // A closed query throws even for a name it has resolved before, since the name map is kept
    // after close().
    if (const auto found = m_byName.find(name); m_statement && found != m_byName.end())
        return found->second;
    throw StorageError(StorageError::Kind::MissingField, QStringLiteral("Campo %1 non trovato nella query").arg(name));
}

int Query::column(int index) const
{
    // The -1 covers end of rows and a bad index alike; readers built on it return blank, 0 or null
    // instead of touching the statement.
    return m_eof || index < 0 || index >= m_columns.size() ? -1 : m_columns[index];
}

QVariant Query::value(const QString& name) const
{
    return value(fieldIndex(name));
}

QVariant Query::value(int index) const
{
    if (m_eof)
        return QVariant();
    return m_statement->value(m_columns.value(index));
}

QVariant Query::value(int index, FieldType type) const
{
    const int at = column(index);
    return at < 0 ? QVariant() : database().driver().readValue(*m_statement, at, type);
}

QString Query::asString(const QString& name) const
{
    return asString(fieldIndex(name));
}

int Query::asInteger(const QString& name) const
{
    return asInteger(fieldIndex(name));
}

double Query::asFloat(const QString& name) const
{
    return asFloat(fieldIndex(name));
}

QDate Query::asDate(const QString& name) const
{
    return asDate(fieldIndex(name));
}

bool Query::isNull(int index) const
{
    const int at = column(index);
    return at < 0 || m_statement->isNull(at);
}

QString Query::asString(int index) const
{
    const int at = column(index);
    return at < 0 ? QString() : m_statement->text(at);
}

int Query::asInteger(int index) const
{
    const int at = column(index);
    return at < 0 ? 0 : m_statement->integer(at);
}

double Query::asFloat(int index) const
{
    const int at = column(index);
    return at < 0 ? 0 : m_statement->real(at);
}

QDate Query::asDate(int index) const
{
    return value(index, FieldType::Date).toDate();
}

} // namespace orvane
