/*
 * Gathers rows in m_pending and writes them as one multi-row INSERT once m_rowsPerBatch is
 * reached; flush() writes the shorter rest and then moves the auto-increment counter. With no
 * refusal handler an error goes straight to the caller. With one, writeBatch() tries the batch
 * under a savepoint and, when rows are refused, undoes it and leaves the same rows to
 * writeOneByOne(). The savepoints nest in the transaction the caller keeps open.
 */
#include "BulkAppend.h"

#include "Database.h"
#include "SqlStatement.h"
#include "StorageError.h"

namespace orvane {

namespace {

const QString savepoint = QStringLiteral("orv_bulk");

// The other kinds, such as a lost connection or a missing table, concern the whole batch: trying
// its rows singly would not help, so they are thrown on.
bool refusedRow(const StorageError& error)
{
    return error.kind() == StorageError::Kind::KeyViolation || error.kind() == StorageError::Kind::Sql
        || error.kind() == StorageError::Kind::Conversion;
}

} // namespace

// The limit of values per statement is shared out over the columns: were it 900, 7 fields would
// give 128 rows (896 values), and a table wider than the limit still gets 1. The definition is
// kept by reference and must outlive this object.
BulkAppend::BulkAppend(Database& database, const TableDefinition& definition)
    : m_database(database)
    , m_definition(definition)
    , m_rowsPerBatch(std::max(1, valuesPerStatement / int(std::max<qsizetype>(1, definition.fields.size()))))
{
    // Names cannot be bound as values and go into the SQL text, so they are checked once here,
    // before insertSql() uses them.
    checkedIdentifier(definition.name);
    for (const FieldDefinition& field : definition.fields)
        checkedIdentifier(field.name);
    m_pending.reserve(size_t(m_rowsPerBatch));
}

void BulkAppend::add(QVector<QVariant> values, qint64 tag)
{
    // A short row is filled with nulls and a long one cut, so that the values match the
    // placeholders.
    values.resize(m_definition.fields.size());
    m_pending.push_back({ tag, std::move(values) });
    if (int(m_pending.size()) >= m_rowsPerBatch)
        writeBatch();
}

void BulkAppend::flush()
{
    if (!m_pending.empty())
        writeBatch();
    if (m_explicitAutoIncrement)
        catchUpAutoIncrement();
}

QString BulkAppend::insertSql(int rows) const
{
    QStringList columns;
    for (const FieldDefinition& field : m_definition.fields)
        columns.append(field.name);
    // Two rows of three fields give VALUES (?,?,?),(?,?,?).
    const QString one
        = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_definition.name, columns.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
}

void BulkAppend::bindAndRun(const QString& sql, const std::vector<Pending>& rows, size_t from, size_t count)
{
    QVariantList values;
    values.reserve(qsizetype(count) * m_definition.fields.size());
    const SqlDriver& driver = m_database.driver();
    for (size_t r = from; r < from + count; ++r) {
        for (int f = 0; f < m_definition.fields.size(); ++f) {
            const FieldType type = m_definition.fields[f].type;
            if (type == FieldType::AutoIncrement && !rows[r].values[f].isNull())
                m_explicitAutoIncrement = true;
            values.append(driver.toStorage(type, rows[r].values[f]));
        }
    }
    // Full batches share the same SQL text, so the database reuses one prepared statement for
    // them.
    SqlStatement& statement = m_database.run(sql, values, m_definition.name);
    statement.finish();
}

void BulkAppend::writeBatch()
{
    const QString sql = insertSql(int(m_pending.size()));
    if (!m_onRefused) {
        bindAndRun(sql, m_pending, 0, m_pending.size());
        m_written += qint64(m_pending.size());
        m_pending.clear();
        return;
    }
    m_database.execute(QStringLiteral("SAVEPOINT ") + savepoint, m_definition.name);
    try {
        bindAndRun(sql, m_pending, 0, m_pending.size());
    } catch (const StorageError& error) {
        if (!refusedRow(error))
            throw;
        // ROLLBACK TO keeps the savepoint itself, so it is released before writeOneByOne() sets
        // others of the same name.
        m_database.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint, m_definition.name);
        m_database.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint, m_definition.name);
        writeOneByOne();
        return;
    }
    m_database.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint, m_definition.name);
    m_written += qint64(m_pending.size());
    m_pending.clear();
}

// The rows of a refused batch, each under its own savepoint, so that one
// refused row leaves the transaction usable on every engine.
void BulkAppend::writeOneByOne()
{
    const QString sql = insertSql(1);
    for (size_t r = 0; r < m_pending.size(); ++r) {
        m_database.execute(QStringLiteral("SAVEPOINT ") + savepoint, m_definition.name);
        try {
            bindAndRun(sql, m_pending, r, 1);
            ++m_written;
        } catch (const StorageError& error) {
            if (!refusedRow(error))
                throw;
            m_database.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint, m_definition.name);
            m_onRefused(m_pending[r].tag, m_pending[r].values, error);
        }
        m_database.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint, m_definition.name);
    }
    m_pending.clear();
}

void BulkAppend::catchUpAutoIncrement()
{
    const QString field = m_definition.autoIncrementField();
    for (const QString& sql : m_database.driver().autoIncrementCatchUpSql(m_definition.name, field))
        m_database.execute(sql, m_definition.name);
    m_explicitAutoIncrement = false;
}

} // namespace orvane
