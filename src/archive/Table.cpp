// The table object: opening and creating the table, its fields, and the
// order, range and filter its rows are seen in. Its statements, its row
// buffer, its moves and its rules are in the files Table*.cpp beside it.

#include "Table.h"

#include "Database.h"
#include "Placeholders.h"
#include "Session.h"
#include "StorageError.h"

namespace orvane {

// The name taken from a definition has the definition's letter case, so "titoli.db" becomes
// "Titoli". A table without one must pass checkedIdentifier(), since m_name is joined straight
// into SQL text.
Table::Table(Session& session, QString alias, const QString& tableName, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_alias(std::move(alias))
    , m_definition(findTableDefinition(tableName))
    , m_layout(TableLayout::none())
{
    m_name = m_definition ? m_definition->name : checkedIdentifier(bareTableName(tableName));
}

Table::~Table() = default;

Database& Table::database() const
{
    // The connection is looked up on first use and then kept, so building a Table does not yet ask
    // the session for its alias.
    if (!m_database)
        m_database = &m_session.database(m_alias);
    return *m_database;
}

void Table::requireOpen() const
{
    if (m_state == State::Inactive)
        throw StorageError(StorageError::Kind::State, QStringLiteral("La tabella %1 non è aperta").arg(m_name));
}

void Table::requireTable()
{
    if (!database().tableExists(m_name))
        throw StorageError(StorageError::Kind::MissingTable,
            QStringLiteral("Tabella %1 non trovata nell'archivio %2").arg(m_name, database().description()));
}

void Table::open()
{
    if (isOpen())
        return;
    // A missing table raises here, before the fields or the state change, so the object stays
    // closed.
    requireTable();
    buildFields();
    setState(State::Browse);
    // Scroll rules have to run for the opening move, so with either of them set the rows are read
    // now through first().
    if (m_beforeScroll || m_afterScroll) {
        first();
        return;
    }
    // A table opened to append rows or to find one by key never needs its
    // first rows: they are read when first asked for.
    showEmpty();
    m_firstPagePending = true;
    notifyCurrent();
}

void Table::close()
{
    // These two come before the isOpen() test, so rows held back are dropped even when the table
    // is already closed. Index, range, filter and fields are left alone and serve the next
    // opening.
    m_holdingAppends = false;
    m_heldRows.clear();
    if (!isOpen())
        return;
    m_window.clear();
    m_position = -1;
    m_firstPagePending = false;
    m_buffer.clear();
    m_modified = false;
    setState(State::Inactive);
    notifyRows();
}

bool Table::exists()
{
    return database().tableExists(m_name);
}

void Table::createTable()
{
    if (!m_definition)
        throw StorageError(
            StorageError::Kind::MissingTable, QStringLiteral("Nessuna definizione per la tabella %1").arg(m_name));
    database().createTable(*m_definition);
}

void Table::deleteTable()
{
    close();
    database().dropTable(m_name);
}

void Table::emptyTable()
{
    // m_holdingAppends keeps its value, so rows posted after the emptying are still held back if
    // holdAppends() was in force.
    m_heldRows.clear();
    if (isOpen() && m_state != State::Browse)
        cancel();
    // The probe runs only for a driver that would write even with nothing to delete; there an
    // empty table skips the DELETE. The statement has no condition, so rows outside the range and
    // filter go too.
    if (!database().driver().writesWhenEmptyingEmptyTable() || holdsAnyRow())
        database().run(QStringLiteral("DELETE FROM ") + m_name, QVariantList(), m_name).finish();
    if (isOpen()) {
        showEmpty();
        notifyRows();
    }
}

// Whether the table stores a row, in or out of its range and filter.
bool Table::holdsAnyRow()
{
    SqlStatement& query = database().run(
        QStringLiteral("SELECT 1 FROM ") + m_name + QStringLiteral(" LIMIT 1"), QVariantList(), m_name);
    const bool found = query.next();
    // A false from next() counts as "no row" only once check() has looked at the query.
    database().check(query, m_name);
    query.finish();
    return found;
}

// The fields of the table as the catalogue lists its columns now; the
// buffer emptied. Objects of one table share its layout.
void Table::buildFields()
{
    std::shared_ptr<const TableLayout> layout = database().layout(m_name, m_definition);
    // Layouts are compared by address. While the same one is shared, the Field objects survive
    // closing and reopening; a new layout destroys them, and with them any Field pointer a caller
    // kept, and makes the cached positions and order stale.
    if (layout != m_layout) {
        m_layout = std::move(layout);
        m_fields.clear();
        m_literalFieldIndex.clear();
        for (const FieldDefinition& definition : m_layout->fields)
            m_fields.emplace_back(*this, int(m_fields.size()), definition);
        forgetOrder();
    }
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_changed = QVector<bool>(int(m_fields.size()), false);
}

int Table::fieldCount() const
{
    return int(m_fields.size());
}

Field& Table::field(int index)
{
    requireOpen();
    // Positions count from 0 but the message counts from 1: field(5) on a table of five fields
    // reports field number 6.
    if (index < 0 || index >= fieldCount())
        throw StorageError(StorageError::Kind::MissingField,
            QStringLiteral("La tabella %1 non ha il campo numero %2").arg(m_name).arg(index + 1));
    return m_fields[size_t(index)];
}

int Table::indexOfField(const QString& name) const
{
    // A literal's text is static: it holds no allocated block of its own.
    const bool literal = !name.isEmpty() && !name.data_ptr().isMutable();
    if (literal) {
        const auto known = m_literalFieldIndex.find(name.constData());
        // The address alone does not identify a name, so the length must match too. A name that
        // was not found is remembered as well, as -1.
        if (known != m_literalFieldIndex.end() && known->second.first == name.size())
            return known->second.second;
    }
    const auto found = m_layout->fieldIndex.find(name);
    const int index = found == m_layout->fieldIndex.end() ? -1 : found->second;
    if (literal)
        m_literalFieldIndex.insert_or_assign(name.constData(), std::pair(name.size(), index));
    return index;
}

Field* Table::findField(const QString& name)
{
    const int index = indexOfField(name);
    return index < 0 ? nullptr : &m_fields[size_t(index)];
}

Field& Table::fieldByName(const QString& name)
{
    requireOpen();
    Field* found = findField(name);
    if (!found)
        throw StorageError(StorageError::Kind::MissingField,
            QStringLiteral("Campo %1 non trovato nella tabella %2").arg(name, m_name));
    return *found;
}

QStringList Table::indexFields() const
{
    if (!m_definition)
        return {};
    if (m_indexName.isEmpty())
        return m_definition->primaryKey;
    // No null test is needed: setIndexName() stores only names that findIndex() found in this same
    // definition.
    return m_definition->findIndex(m_indexName)->fields;
}

void Table::setIndexName(const QString& indexName)
{
    QString name;
    if (!indexName.isEmpty()) {
        const IndexDefinition* index = m_definition ? m_definition->findIndex(indexName) : nullptr;
        if (!index)
            throw StorageError(StorageError::Kind::MissingIndex,
                QStringLiteral("Indice %1 non trovato nella tabella %2").arg(indexName, m_name));
        // Keeping the definition's spelling makes "idxesito" and "IdxEsito" the same order in the
        // comparison below, which then leaves range and rows untouched.
        name = index->name;
    }
    if (name == m_indexName)
        return;
    m_indexName = name;
    // The range values belong to the leading fields of the old order and mean nothing in the new
    // one.
    m_range.clear();
    forgetOrder();
    if (isOpen()) {
        checkBrowseMode();
        // The other rows in the window were neighbours in the old order only, so just the current
        // row is kept, now at position 0.
        if (m_position >= 0)
            showRows({ m_window[size_t(m_position)] }, 0);
        notifyRows();
    }
}

void Table::setRange(const QVariantList& leadingValues)
{
    // For Titoli the primary key allows up to five values and IdxEsito only one. A table without a
    // definition has no order fields, so it accepts only the empty list.
    if (leadingValues.size() > indexFields().size())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Intervallo con troppi valori per l'ordine della tabella %1").arg(m_name));
    m_range = leadingValues;
    if (isOpen()) {
        first();
        notifyRows();
    }
}

void Table::cancelRange()
{
    setRange({});
}

void Table::setFilter(const QString& condition, const QVariantMap& values)
{
    m_filter = condition;
    m_filterNames.clear();
    // The filter's named values become positional placeholders, their names
    // listed in order.
    m_filterSql = replacePlaceholders(condition, [this](const QString& name) {
        if (!name.isEmpty())
            m_filterNames.append(name);
        return QStringLiteral("?");
    });
    m_filterValues = values;
    // Statements already prepared may carry the old filter text, so they are dropped.
    m_shapes.clear();
    if (isOpen() && m_filtered) {
        first();
        notifyRows();
    }
}

void Table::setFiltered(bool filtered)
{
    // Filtering turns on only if a condition is already there, so setFilter() must come before
    // setFiltered(true).
    m_filtered = filtered && !m_filter.isEmpty();
    if (isOpen()) {
        first();
        notifyRows();
    }
}

} // namespace orvane
