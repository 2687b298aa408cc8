// The table object's row buffer and its edit states: a row entered,
// edited, stored, cancelled or deleted, and changes made by key.

#include "Table.h"

#include "Database.h"
#include "SqlStatement.h"
#include "StorageError.h"
#include "TableStatement.h"

namespace orvane {

using tablePages::pageSize;

QVariant Table::fieldValue(int index) const
{
    settleOpening();
    return m_buffer.value(index);
}

void Table::setFieldValue(int index, QVariant&& value)
{
    if (!isEditing())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La tabella %1 non è in modifica: impossibile cambiare il campo %2")
                .arg(m_name, m_fields[size_t(index)].name()));
    if (index == m_layout->rowIdField)
        return; // assigned by the table when the row is stored
    m_buffer[index].swap(value);
    m_changed[index] = true;
    m_modified = true;
    if (m_fieldWatchers > 0 && !controlsDisabled())
        emit fieldChanged(index);
}

void Table::loadBuffer()
{
    if (m_position >= 0)
        m_buffer = m_window[size_t(m_position)].values;
    else
        m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_changed.fill(false);
    m_modified = false;
}

void Table::startNewRow()
{
    requireOpen();
    checkBrowseMode();
    // The rows stay as they are while the new row is entered, so that a
    // cancel shows them again.
    m_savedPending = m_firstPagePending;
    m_firstPagePending = false; // the new row is the current one
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_changed.fill(false);
    setState(State::Insert);
    if (m_onNewRecord)
        m_onNewRecord(*this);
    // Values set by the new-row rule are defaults, not changes.
    m_modified = false;
    notifyCurrent();
}

void Table::append()
{
    startNewRow();
}

void Table::insert()
{
    startNewRow();
}

void Table::edit()
{
    requireOpen();
    if (isEditing())
        return;
    requireNoHeldRows();
    settleOpening();
    if (m_window.empty()) {
        append();
        return;
    }
    setState(State::Edit);
}

void Table::post()
{
    requireOpen();
    if (m_state == State::Browse)
        return;
    notifyPosting();
    if (m_beforePost)
        m_beforePost(*this);
    if (m_state == State::Insert && m_holdingAppends)
        holdRow();
    else if (m_state == State::Insert)
        insertRow();
    else
        updateRow();
    m_changed.fill(false);
    m_modified = false;
    setState(State::Browse);
    notifyCurrent();
    if (m_afterPost)
        m_afterPost(*this);
}

void Table::insertRow()
{
    SqlStatement& query = prepared(m_insertShape, [this](Statement& statement) { statement.sql(m_layout->insertSql); });
    // The row holds each value in its field's type, as both engines bind it:
    // the values go from the row to the statement, with no copy between.
    int position = 0;
    for (const Field& each : m_fields) {
        if (each.index() != m_layout->rowIdField)
            query.bind(position++, m_buffer[each.index()]);
    }
    if (!query.exec()) {
        if (database().reconnectedAfterLoss(query.error())) {
            insertRow();
            return;
        }
        database().fail(query.error(), m_name);
    }
    Row row;
    row.rowId = query.next() ? query.value(0) : query.lastInsertId();
    database().check(query, m_name);
    query.finish();
    if (m_layout->rowIdField >= 0)
        m_buffer[m_layout->rowIdField] = row.rowId.toInt();
    row.values = m_buffer;
    showStoredRow(std::move(row));
}

// The row just stored (or kept) is shown alone, in the window's own room.
void Table::showStoredRow(Row row)
{
    m_window.clear();
    m_window.push_back(std::move(row));
    m_position = 0;
    loadBuffer();
    m_bof = m_eof = false;
    m_recNo = -1;
    notifyRows();
}

void Table::holdAppends()
{
    requireOpen();
    m_holdingAppends = true;
}

// A statement's worth of rows kept is stored at once, so that the rows
// kept never grow beyond one statement.
void Table::holdRow()
{
    m_heldRows.push_back(m_buffer);
    if (m_heldRows.size() >= heldRowsPerStatement()) {
        insertHeldRows(m_heldRows);
        m_heldRows.clear();
    }
    showStoredRow({ QVariant(), m_buffer });
}

size_t Table::heldRowsPerStatement() const
{
    const size_t stored = std::max<size_t>(1, m_fields.size() - (m_layout->rowIdField >= 0 ? 1 : 0));
    return std::max<size_t>(1, size_t(valuesPerStatement) / stored);
}

void Table::writeHeldRows()
{
    m_holdingAppends = false;
    const std::vector<QVector<QVariant>> rows = std::move(m_heldRows);
    m_heldRows.clear();
    if (!rows.empty())
        insertHeldRows(rows);
    showEmpty();
    m_firstPagePending = true;
    notifyRows();
    notifyCurrent();
}

// One multi-row insert: a row the archive refuses (a key already there)
// fails the statement, and none of its rows is stored.
void Table::insertHeldRows(const std::vector<QVector<QVariant>>& rows)
{
    const size_t count = rows.size();
    const std::string shape = 'H' + std::to_string(count);
    SqlStatement& query = preparedShape(shape, [this, count](Statement& statement) {
        statement.sql(
            m_layout->insertHead, QStringList(int(count), m_layout->insertRowMarks).join(QStringLiteral(", ")));
    });
    int position = 0;
    for (const QVector<QVariant>& row : rows) {
        for (const Field& each : m_fields) {
            if (each.index() != m_layout->rowIdField)
                query.bind(position++, row[each.index()]);
        }
    }
    if (!query.exec()) {
        if (database().reconnectedAfterLoss(query.error())) {
            insertHeldRows(rows);
            return;
        }
        database().fail(query.error(), m_name);
    }
    query.finish();
}

void Table::requireNoHeldRows() const
{
    if (!m_heldRows.empty())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La tabella %1 ha righe accodate non ancora scritte: impossibile modificarle o "
                           "cancellarle")
                .arg(m_name));
}

void Table::updateRow()
{
    if (!m_modified)
        return;
    const auto stored
        = [this](const Field& each) { return m_changed[each.index()] && each.index() != m_layout->rowIdField; };
    if (std::none_of(m_fields.begin(), m_fields.end(), stored))
        return;
    const Row& read = m_window[size_t(m_position)];
    runGuarded([&](Statement& statement) {
        statement.mark('U');
        statement.sql(QLatin1String("UPDATE "), m_name, QLatin1String(" SET "));
        bool firstAssignment = true;
        for (const Field& each : m_fields) {
            statement.mark(stored(each) ? '1' : '0');
            if (!stored(each))
                continue;
            statement.sql(firstAssignment ? QLatin1String("") : QLatin1String(", "), m_layout->columns[each.index()],
                QLatin1String(" = "));
            statement.bind(m_buffer[each.index()]); // held in the field's type, as the engines bind it
            firstAssignment = false;
        }
        statement.sql(QLatin1String(" WHERE "), m_layout->rowIdColumn, QLatin1String(" = "));
        statement.bind(read.rowId);
        guardOnValuesRead(statement, read);
    });
    m_window[size_t(m_position)].values = m_buffer;
    const QList<int>& order = orderFields();
    if (std::any_of(order.begin(), order.end(),
            [this](int index) { return index >= 0 && index != m_layout->rowIdField && m_changed[index]; }))
        notifyRows();
}

// On a guarded table, every field must still hold the value read: blank
// fields match blank values, and the values go back in the form they were
// read in, so that an untouched row always matches.
void Table::guardOnValuesRead(Statement& statement, const Row& read) const
{
    if (!m_guardedChanges)
        return;
    statement.mark('g');
    const SqlDriver& driver = database().driver();
    const QString same = driver.sameValueOperator();
    for (const Field& each : m_fields) {
        if (each.index() == m_layout->rowIdField)
            continue;
        statement.sql(QLatin1String(" AND "), m_layout->columns[each.index()], same);
        statement.bind(driver.toStorage(each.type(), read.values[each.index()]));
    }
}

// Runs an update or a delete of one row; on a guarded table no row changed
// means another desk got there first.
void Table::runGuarded(const Builder& build)
{
    SqlStatement& statement = run(build);
    const bool conflict = m_guardedChanges && statement.rowsAffected() == 0;
    statement.finish();
    if (conflict)
        throw StorageError(StorageError::Kind::Conflict,
            QStringLiteral("La riga della tabella %1 è stata modificata o cancellata da un'altra postazione")
                .arg(m_name));
}

void Table::cancel()
{
    requireOpen();
    if (m_state == State::Insert)
        m_firstPagePending = m_savedPending;
    if (m_state == State::Browse)
        return;
    loadBuffer();
    setState(State::Browse);
    notifyCurrent();
}

void Table::checkBrowseMode()
{
    requireOpen();
    if (m_state == State::Browse)
        return;
    notifyPosting();
    if (m_modified)
        post();
    else
        cancel();
}

void Table::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireNoHeldRows();
    settleOpening();
    if (m_window.empty())
        throw StorageError(
            StorageError::Kind::State, QStringLiteral("La tabella %1 è vuota: nessuna riga da cancellare").arg(m_name));
    const Row removed = m_window[size_t(m_position)];
    runGuarded([&](Statement& statement) {
        statement.mark('D');
        statement.sql(QLatin1String("DELETE FROM "), m_name, QLatin1String(" WHERE "), m_layout->rowIdColumn,
            QLatin1String(" = "));
        statement.bind(removed.rowId);
        guardOnValuesRead(statement, removed);
    });
    setState(State::Browse);
    std::vector<Row> rows = fetchFrom(&removed, Direction::Forward, pageSize);
    if (!rows.empty()) {
        showRows(std::move(rows), 0);
        m_bof = m_eof = false;
    } else {
        rows = fetchFrom(&removed, Direction::Backward, pageSize);
        if (rows.empty()) {
            showEmpty();
        } else {
            const int position = int(rows.size()) - 1;
            showRows(std::move(rows), position);
            m_eof = true;
            m_bof = false;
            m_recNo = -1;
        }
    }
    notifyRows();
    notifyCurrent();
}

bool Table::updateKey(const QVariantList& keyValues, const QVariantMap& changes, const QVariantMap& expected)
{
    requireOpen();
    const QStringList key = m_definition ? m_definition->primaryKey : QStringList();
    if (key.isEmpty() || keyValues.size() != key.size() || changes.isEmpty())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Modifica per chiave sulla tabella %1 con un numero di valori non valido").arg(m_name));
    checkBrowseMode();
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (fieldByName(change.key()).index() == m_layout->rowIdField)
            throw StorageError(StorageError::Kind::State,
                QStringLiteral("Il campo %1 della tabella %2 è assegnato dall'archivio").arg(change.key(), m_name));
    }
    const auto condition = [this](Statement& statement, const QString& name, const QVariant& value) {
        const Field& field = fieldByName(name);
        statement.mark(char(field.index()));
        equals(statement, m_layout->columns[field.index()], storedValue(field, value));
    };
    const auto keyCondition = [&](Statement& statement) {
        for (int i = 0; i < key.size(); ++i) {
            if (i > 0)
                statement.sql(QLatin1String(" AND "));
            condition(statement, key[i], keyValues[i]);
        }
    };
    // Rules see every stored row: the row is found (within the range and
    // filter), read locked, checked and stored through them.
    if (m_beforePost || m_afterPost) {
        if (!locateWhere([&](Statement& statement) {
                statement.mark('P');
                keyCondition(statement);
            }))
            return false;
        refresh(true);
        for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
            const Field& field = fieldByName(value.key());
            if (m_buffer[field.index()] != Field::convert(field.definition(), value.value(), m_name))
                return false;
        }
        edit();
        for (auto change = changes.cbegin(); change != changes.cend(); ++change)
            fieldByName(change.key()).setValue(change.value());
        post();
        return true;
    }
    SqlStatement& statement = run([&](Statement& statement) {
        statement.mark('K');
        statement.mark(char(changes.size()));
        statement.mark(char(expected.size()));
        statement.sql(QLatin1String("UPDATE "), m_name, QLatin1String(" SET "));
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            const Field& field = fieldByName(change.key());
            statement.mark(char(field.index()));
            statement.sql(change == changes.cbegin() ? QLatin1String("") : QLatin1String(", "),
                m_layout->columns[field.index()], QLatin1String(" = "));
            statement.bind(storedValue(field, change.value()));
        }
        statement.sql(QLatin1String(" WHERE "));
        keyCondition(statement);
        for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
            statement.sql(QLatin1String(" AND "));
            condition(statement, value.key(), value.value());
        }
    });
    const bool changed = statement.rowsAffected() > 0;
    statement.finish();
    if (changed)
        showKeyedChanges(keyValues, changes);
    return changed;
}

// The rows read so far that hold the key's values take the changes stored
// for them.
void Table::showKeyedChanges(const QVariantList& keyValues, const QVariantMap& changes)
{
    if (m_window.empty())
        return; // a table opened only to change rows by key has read none
    const QStringList key = m_definition->primaryKey;
    QList<int> keyFields;
    QVariantList keyRead;
    for (int i = 0; i < key.size(); ++i) {
        const Field& field = fieldByName(key[i]);
        keyFields.append(field.index());
        keyRead.append(Field::convert(field.definition(), keyValues[i], m_name));
    }
    bool currentChanged = false;
    for (size_t row = 0; row < m_window.size(); ++row) {
        QVector<QVariant>& values = m_window[row].values;
        bool same = true;
        for (int i = 0; i < keyFields.size() && same; ++i)
            same = values[keyFields[i]] == keyRead[i];
        if (!same)
            continue;
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            const Field& field = fieldByName(change.key());
            values[field.index()] = Field::convert(field.definition(), change.value(), m_name);
        }
        currentChanged = currentChanged || int(row) == m_position;
    }
    if (currentChanged) {
        loadBuffer();
        notifyCurrent();
    }
}

} // namespace orvane
