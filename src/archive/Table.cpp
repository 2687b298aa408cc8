#include "Table.h"

#include "Database.h"
#include "Session.h"
#include "StorageError.h"

namespace orvane {

namespace {

constexpr int pageSize = 64;
// A table is often opened only to append or to find one row: the first page
// read on opening is kept short, the pages that follow a walk are full.
constexpr int firstPageSize = 8;

QString placeholder(QVariantMap& binds, const QVariant& value)
{
    const QString name = QStringLiteral("b%1").arg(binds.size());
    binds.insert(name, value);
    return QLatin1Char(':') + name;
}

} // namespace

Table::Table(Session& session, QString alias, const QString& tableName, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_alias(std::move(alias))
    , m_definition(findTableDefinition(tableName))
{
    m_name = m_definition ? m_definition->name : checkedIdentifier(bareTableName(tableName));
}

Table::~Table() = default;

Database& Table::database() const
{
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

// ---- opening, creating, deleting

void Table::open()
{
    if (isOpen())
        return;
    requireTable();
    buildFields();
    setState(State::Browse);
    first();
}

void Table::close()
{
    if (!isOpen())
        return;
    m_window.clear();
    m_position = -1;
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
    if (isOpen() && m_state != State::Browse)
        cancel();
    database().run(QStringLiteral("DELETE FROM ") + m_name, QVariantList(), m_name).finish();
    if (isOpen()) {
        showEmpty();
        notifyRows();
    }
}

void Table::buildFields()
{
    const QStringList columns = database().columnNames(m_name);
    const QString autoIncrement = m_definition ? m_definition->autoIncrementField() : QString();
    m_fields.clear();
    m_fieldIndex.clear();
    m_columns.clear();
    m_rowIdField = -1;
    m_rowIdColumn = QString::fromLatin1(rowIdColumn);
    for (const QString& column : columns) {
        if (column.compare(QLatin1String(rowIdColumn), Qt::CaseInsensitive) == 0)
            continue;
        const FieldDefinition* defined = m_definition ? m_definition->findField(column) : nullptr;
        FieldDefinition definition = defined ? *defined : FieldDefinition { column, FieldType::Text, 0 };
        if (!autoIncrement.isEmpty() && definition.name.compare(autoIncrement, Qt::CaseInsensitive) == 0) {
            m_rowIdField = int(m_fields.size());
            m_rowIdColumn = definition.name;
        }
        m_fieldIndex.insert(definition.name.toLower(), int(m_fields.size()));
        m_fields.emplace_back(*this, int(m_fields.size()), definition);
        m_columns.append(checkedIdentifier(column));
    }
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_changed = QVector<bool>(int(m_fields.size()), false);
    forgetOrder();

    m_selectSql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_name;
    QStringList stored;
    QStringList marks;
    for (const Field& each : m_fields) {
        if (each.index() == m_rowIdField)
            continue;
        stored.append(m_columns[each.index()]);
        marks.append(QStringLiteral("?"));
    }
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_name, stored.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
        + database().driver().insertSuffix(m_rowIdColumn);
}

// ---- fields

int Table::fieldCount() const
{
    return int(m_fields.size());
}

Field& Table::field(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw StorageError(StorageError::Kind::MissingField,
            QStringLiteral("La tabella %1 non ha il campo numero %2").arg(m_name).arg(index + 1));
    return m_fields[size_t(index)];
}

int Table::indexOfField(const QString& name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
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

QVariant Table::fieldValue(int index) const
{
    return m_buffer.value(index);
}

void Table::setFieldValue(int index, const QVariant& value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La tabella %1 non è in modifica: impossibile cambiare il campo %2")
                .arg(m_name, m_fields[size_t(index)].name()));
    if (index == m_rowIdField)
        return; // assigned by the table when the row is stored
    m_buffer[index] = value;
    m_changed[index] = true;
    m_modified = true;
    if (!controlsDisabled())
        emit fieldChanged(index);
}

void Table::applyTypedText(Field& field, const QString& text)
{
    const TextRule rule = m_textRules.value(field.name().toLower());
    if (rule)
        rule(field, text);
    else
        field.assignText(text);
}

void Table::setOnSetText(const QString& fieldName, TextRule rule)
{
    m_textRules.insert(fieldName.toLower(), std::move(rule));
}

// ---- order, range, filter

QStringList Table::indexFields() const
{
    if (!m_definition)
        return {};
    if (m_indexName.isEmpty())
        return m_definition->primaryKey;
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
        name = index->name;
    }
    if (name == m_indexName)
        return;
    m_indexName = name;
    m_range.clear();
    forgetOrder();
    if (isOpen()) {
        checkBrowseMode();
        if (m_position >= 0)
            showRows({ m_window[size_t(m_position)] }, 0);
        notifyRows();
    }
}

void Table::setRange(const QVariantList& leadingValues)
{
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
    m_filterValues = values;
    if (isOpen() && m_filtered) {
        first();
        notifyRows();
    }
}

void Table::setFiltered(bool filtered)
{
    m_filtered = filtered && !m_filter.isEmpty();
    if (isOpen()) {
        first();
        notifyRows();
    }
}

// ---- SQL building

QString Table::selectList() const
{
    QStringList columns = m_columns;
    if (m_rowIdField < 0)
        columns.prepend(m_rowIdColumn);
    return columns.join(QStringLiteral(", "));
}

const QStringList& Table::orderColumns() const
{
    if (m_orderColumns.isEmpty()) {
        m_orderColumns = indexFields();
        const bool unique = m_indexName.isEmpty() && !m_orderColumns.isEmpty();
        if (!unique || database().driver().uniqueOrderNeedsRowId())
            m_orderColumns.append(m_rowIdColumn);
    }
    return m_orderColumns;
}

const QString& Table::orderClause(Direction direction) const
{
    QString& clause = m_orderClauses[direction == Direction::Forward ? 0 : 1];
    if (clause.isEmpty()) {
        QStringList terms;
        for (const QString& column : orderColumns())
            terms.append(database().driver().orderTerm(column, direction == Direction::Backward));
        clause = QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    return clause;
}

void Table::forgetOrder()
{
    m_orderColumns.clear();
    m_orderClauses[0].clear();
    m_orderClauses[1].clear();
}

QVariantList Table::anchorValues(const Row& row) const
{
    QVariantList values;
    const SqlDriver& driver = database().driver();
    for (const QString& column : orderColumns()) {
        if (column == m_rowIdColumn) {
            values.append(row.rowId);
            continue;
        }
        const int index = indexOfField(column);
        values.append(driver.toStorage(m_fields[size_t(index)].type(), row.values[index]));
    }
    return values;
}

// "field = value", the value converted as the field holds it and bound;
// a blank value matches blank fields.
QString Table::equalsCondition(const QString& fieldName, const QVariant& value, QVariantMap& binds) const
{
    const Field& field = m_fields[size_t(indexOfField(fieldName))];
    const QVariant stored
        = database().driver().toStorage(field.type(), Field::convert(field.definition(), value, m_name));
    return stored.isNull() ? field.name() + QStringLiteral(" IS NULL")
                           : field.name() + QStringLiteral(" = ") + placeholder(binds, stored);
}

QString Table::whereClause(QVariantMap& binds, const QString& extra) const
{
    QStringList conditions;
    const QStringList fields = indexFields();
    for (int i = 0; i < m_range.size(); ++i)
        conditions.append(equalsCondition(fields[i], m_range[i], binds));
    if (m_filtered) {
        conditions.append(QLatin1Char('(') + m_filter + QLatin1Char(')'));
        binds.insert(m_filterValues);
    }
    if (!extra.isEmpty())
        conditions.append(extra);
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Rows after (or before) the anchor in the current order, blank values
// coming first. Without blanks in the anchor a row-value comparison keeps the
// index usable; with them each column is compared in turn.
QString Table::keysetCondition(const Row& anchor, Direction direction, QVariantMap& binds) const
{
    const QStringList columns = orderColumns();
    const QVariantList values = anchorValues(anchor);
    const bool forward = direction == Direction::Forward;
    const bool anyBlank = std::any_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });

    QStringList terms;
    if (!anyBlank) {
        QStringList marks;
        for (const QVariant& value : values)
            marks.append(placeholder(binds, value));
        const QString op = forward ? QStringLiteral(" > ") : QStringLiteral(" < ");
        terms.append(columns.size() == 1
                ? columns[0] + op + marks[0]
                : QStringLiteral("(%1)%2(%3)")
                      .arg(columns.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", "))));
        if (forward)
            return terms.first();
    }
    QStringList equalPrefix;
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns[i];
        const bool blank = values[i].isNull();
        QString step;
        if (forward && blank)
            step = column + QStringLiteral(" IS NOT NULL");
        else if (forward)
            step = column + QStringLiteral(" > ") + placeholder(binds, values[i]);
        else if (!blank && anyBlank)
            step = QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(column, placeholder(binds, values[i]));
        else if (!blank && column != m_rowIdColumn)
            step = column + QStringLiteral(" IS NULL");
        if (!step.isEmpty() && (anyBlank || !forward))
            terms.append(QStringList(equalPrefix + QStringList { step }).join(QStringLiteral(" AND ")));
        equalPrefix.append(blank ? column + QStringLiteral(" IS NULL")
                                 : column + QStringLiteral(" = ") + placeholder(binds, values[i]));
    }
    return terms.isEmpty() ? QStringLiteral("1 = 0")
                           : QLatin1Char('(') + terms.join(QStringLiteral(") OR (")) + QLatin1Char(')');
}

Table::Row Table::readRow(SqlStatement& query) const
{
    Row row;
    const SqlDriver& driver = database().driver();
    int column = 0;
    if (m_rowIdField < 0)
        row.rowId = query.value(column++);
    row.values.resize(int(m_fields.size()));
    for (const Field& each : m_fields)
        row.values[each.index()] = driver.fromStorage(each.type(), query.value(column++));
    if (m_rowIdField >= 0)
        row.rowId = row.values[m_rowIdField];
    return row;
}

std::vector<Table::Row> Table::fetch(
    const QString& extraCondition, QVariantMap binds, Direction direction, int limit, int offset, bool lock)
{
    QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_name
        + whereClause(binds, extraCondition) + orderClause(direction) + QStringLiteral(" LIMIT %1").arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" OFFSET ") + QString::number(offset);
    if (lock)
        sql += database().driver().lockRowsSuffix();
    SqlStatement& query = database().run(sql, binds, m_name);
    std::vector<Row> rows;
    while (query.next())
        rows.push_back(readRow(query));
    database().check(query, m_name);
    query.finish();
    if (direction == Direction::Backward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<Table::Row> Table::fetchFrom(const Row* anchor, Direction direction, int limit, int offset)
{
    QVariantMap binds;
    const QString condition = anchor ? keysetCondition(*anchor, direction, binds) : QString();
    return fetch(condition, binds, direction, limit, offset);
}

// ---- the current row

void Table::showRows(std::vector<Row> rows, int position)
{
    m_window = std::move(rows);
    m_position = m_window.empty() ? -1 : position;
    loadBuffer();
}

void Table::showEmpty()
{
    m_window.clear();
    m_position = -1;
    m_bof = m_eof = true;
    m_recNo = -1;
    loadBuffer();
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

bool Table::isEmpty() const
{
    return m_window.empty();
}

// Settles the row being left, then moves. When storing that row makes a rule
// start a new one (a work table that always ends in a fresh row), the table
// stays on the new row and the move is not made.
bool Table::scrolling(const std::function<void()>& move)
{
    requireOpen();
    checkBrowseMode();
    if (m_state != State::Browse)
        return false;
    if (m_beforeScroll)
        m_beforeScroll(*this);
    move();
    notifyCurrent();
    if (m_afterScroll)
        m_afterScroll(*this);
    return true;
}

void Table::first()
{
    scrolling([this] {
        showRows(fetchFrom(nullptr, Direction::Forward, firstPageSize), 0);
        m_bof = true;
        m_eof = m_window.empty();
        m_recNo = m_window.empty() ? -1 : 1;
    });
}

void Table::last()
{
    scrolling([this] {
        std::vector<Row> rows = fetchFrom(nullptr, Direction::Backward, firstPageSize);
        const int position = int(rows.size()) - 1;
        showRows(std::move(rows), position);
        m_eof = true;
        m_bof = m_window.empty();
        m_recNo = -1;
    });
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

int Table::moveBy(int distance)
{
    int moved = 0;
    scrolling([this, distance, &moved] {
        if (m_window.empty())
            return;
        const bool forward = distance > 0;
        int remaining = std::abs(distance);
        if (remaining == 0)
            return;
        m_bof = m_eof = false;
        while (remaining > 0) {
            const int room = forward ? int(m_window.size()) - 1 - m_position : m_position;
            if (room >= remaining) {
                m_position += forward ? remaining : -remaining;
                moved += remaining;
                remaining = 0;
                break;
            }
            m_position += forward ? room : -room;
            moved += room;
            remaining -= room;
            const Row anchor = m_window[size_t(m_position)];
            // Long jumps skip the rows in between instead of reading them.
            const int skip = remaining > pageSize ? remaining - 1 : 0;
            std::vector<Row> rows
                = fetchFrom(&anchor, forward ? Direction::Forward : Direction::Backward, pageSize, skip);
            if (rows.empty()) {
                if (skip > 0) {
                    rows = fetchFrom(&anchor, forward ? Direction::Forward : Direction::Backward, skip + 1);
                    if (!rows.empty()) {
                        const int count = int(rows.size());
                        moved += count;
                        m_recNo = -1;
                        showRows(std::move(rows), forward ? count - 1 : 0);
                    }
                }
                (forward ? m_eof : m_bof) = true;
                break;
            }
            moved += skip;
            remaining -= skip;
            const int count = int(rows.size());
            if (forward) {
                m_window = std::move(rows);
                m_position = -1;
            } else {
                m_window = std::move(rows);
                m_position = count;
            }
        }
        if (m_recNo > 0)
            m_recNo += forward ? moved : -moved;
        loadBuffer();
    });
    return moved;
}

int Table::recNo()
{
    requireOpen();
    if (m_window.empty())
        return -1;
    if (m_state == State::Insert)
        return -1;
    if (m_recNo < 0) {
        QVariantMap binds;
        const QString condition = keysetCondition(m_window[size_t(m_position)], Direction::Backward, binds);
        SqlStatement& query = database().run(
            QStringLiteral("SELECT COUNT(*) FROM ") + m_name + whereClause(binds, condition), binds, m_name);
        query.next();
        m_recNo = query.value(0).toInt() + 1;
        query.finish();
    }
    return m_recNo;
}

void Table::setRecNo(int recNo)
{
    scrolling([this, recNo] {
        std::vector<Row> rows = fetchFrom(nullptr, Direction::Forward, pageSize, std::max(0, recNo - 1));
        if (rows.empty())
            return;
        showRows(std::move(rows), 0);
        m_bof = m_eof = false;
        m_recNo = std::max(1, recNo);
    });
}

int Table::recordCount()
{
    requireOpen();
    QVariantMap binds;
    SqlStatement& query
        = database().run(QStringLiteral("SELECT COUNT(*) FROM ") + m_name + whereClause(binds), binds, m_name);
    query.next();
    const int count = query.value(0).toInt();
    query.finish();
    return count;
}

std::vector<QVector<QVariant>> Table::readRows(int offset, int count, bool fromEnd)
{
    requireOpen();
    std::vector<QVector<QVariant>> values;
    if (count <= 0)
        return values;
    std::vector<Row> rows
        = fetchFrom(nullptr, fromEnd ? Direction::Backward : Direction::Forward, count, std::max(0, offset));
    values.reserve(rows.size());
    for (Row& row : rows)
        values.push_back(std::move(row.values));
    return values;
}

bool Table::findKey(const QVariantList& values)
{
    const QStringList fields = indexFields();
    if (values.isEmpty() || values.size() > fields.size())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Ricerca sulla tabella %1 con un numero di valori non valido").arg(m_name));
    requireOpen();
    QVariantMap binds;
    QStringList conditions;
    for (int i = 0; i < values.size(); ++i)
        conditions.append(equalsCondition(fields[i], values[i], binds));
    return locateWhere(conditions.join(QStringLiteral(" AND ")), binds);
}

bool Table::locate(const QString& fieldName, const QVariant& value, bool caseInsensitive, bool partial)
{
    Field& target = fieldByName(fieldName);
    QVariantMap binds;
    QString column = target.name();
    QVariant bound = database().driver().toStorage(
        target.type(), Field::convert({ target.name(), target.type(), 0 }, value, m_name));
    if (bound.isNull())
        return locateWhere(column + QStringLiteral(" IS NULL"), binds);
    QString condition;
    if (partial) {
        QString pattern = bound.toString();
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        bound = pattern + QLatin1Char('%');
    }
    if (caseInsensitive) {
        column = QStringLiteral("lower(%1)").arg(column);
        bound = bound.toString().toLower();
    }
    condition = partial ? column + QStringLiteral(" LIKE ") + placeholder(binds, bound) + QStringLiteral(" ESCAPE '\\'")
                        : column + QStringLiteral(" = ") + placeholder(binds, bound);
    return locateWhere(condition, binds);
}

bool Table::locateWhere(const QString& condition, const QVariantMap& binds)
{
    requireOpen();
    checkBrowseMode();
    std::vector<Row> rows = fetch(condition, binds, Direction::Forward, 1);
    if (rows.empty())
        return false;
    return scrolling([this, &rows] {
        showRows(std::move(rows), 0);
        m_bof = m_eof = false;
        m_recNo = -1;
    });
}

void Table::refresh(bool lock)
{
    requireOpen();
    if (m_position < 0)
        return;
    QVariantMap binds;
    const QString condition
        = m_rowIdColumn + QStringLiteral(" = ") + placeholder(binds, m_window[size_t(m_position)].rowId);
    QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_name
        + QStringLiteral(" WHERE ") + condition;
    if (lock)
        sql += database().driver().lockRowsSuffix();
    SqlStatement& query = database().run(sql, binds, m_name);
    if (query.next()) {
        m_window[size_t(m_position)] = readRow(query);
        if (m_state == State::Browse)
            loadBuffer();
    }
    query.finish();
    notifyCurrent();
}

// ---- changes

void Table::startNewRow()
{
    requireOpen();
    checkBrowseMode();
    m_savedWindow = m_window;
    m_savedPosition = m_position;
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
    if (m_state == State::Edit || m_state == State::Insert)
        return;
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
    emit aboutToPost();
    if (m_beforePost)
        m_beforePost(*this);
    if (m_state == State::Insert)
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
    QVariantList values;
    const SqlDriver& driver = database().driver();
    for (const Field& each : m_fields) {
        if (each.index() != m_rowIdField)
            values.append(driver.toStorage(each.type(), m_buffer[each.index()]));
    }
    SqlStatement& query = database().run(m_insertSql, values, m_name);
    Row row;
    row.rowId = query.next() ? query.value(0) : query.lastInsertId();
    database().check(query, m_name);
    query.finish();
    if (m_rowIdField >= 0)
        m_buffer[m_rowIdField] = row.rowId.toInt();
    row.values = m_buffer;
    showRows({ row }, 0);
    m_bof = m_eof = false;
    m_recNo = -1;
    m_savedWindow.clear();
    notifyRows();
}

void Table::updateRow()
{
    if (!m_modified)
        return;
    QVariantMap binds;
    QStringList assignments;
    const SqlDriver& driver = database().driver();
    for (const Field& each : m_fields) {
        if (!m_changed[each.index()] || each.index() == m_rowIdField)
            continue;
        const QString name = QStringLiteral("v%1").arg(each.index());
        assignments.append(m_columns[each.index()] + QStringLiteral(" = :") + name);
        binds.insert(name, driver.toStorage(each.type(), m_buffer[each.index()]));
    }
    if (assignments.isEmpty())
        return;
    binds.insert(QStringLiteral("rowid"), m_window[size_t(m_position)].rowId);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :rowid")
                            .arg(m_name, assignments.join(QStringLiteral(", ")), m_rowIdColumn);
    database().run(sql, binds, m_name).finish();
    m_window[size_t(m_position)].values = m_buffer;
    const QStringList order = orderColumns();
    if (std::any_of(order.begin(), order.end(),
            [this](const QString& column) { return column != m_rowIdColumn && m_changed[indexOfField(column)]; }))
        notifyRows();
}

void Table::cancel()
{
    requireOpen();
    if (m_state == State::Insert) {
        m_window = std::move(m_savedWindow);
        m_position = m_savedPosition;
        m_savedWindow.clear();
    }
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
    emit aboutToPost();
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
    if (m_window.empty())
        throw StorageError(
            StorageError::Kind::State, QStringLiteral("La tabella %1 è vuota: nessuna riga da cancellare").arg(m_name));
    const Row removed = m_window[size_t(m_position)];
    database()
        .run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_name, m_rowIdColumn), QVariantList { removed.rowId },
            m_name)
        .finish();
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

// ---- notifications

void Table::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged();
}

void Table::notifyCurrent()
{
    if (!controlsDisabled())
        emit currentChanged();
}

void Table::notifyRows()
{
    if (!controlsDisabled())
        emit rowsChanged();
}

void Table::disableControls()
{
    ++m_controlsDisabled;
}

void Table::enableControls()
{
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit stateChanged();
        emit rowsChanged();
        emit currentChanged();
    }
}

} // namespace orvane
