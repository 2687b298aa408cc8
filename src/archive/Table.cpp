#include "Table.h"

#include "Database.h"
#include "Session.h"
#include "StorageError.h"

#include <QMetaMethod>

namespace orvane {

namespace {

constexpr int pageSize = 64;
// A table is often opened only to append or to find one row: the first page
// read on opening is kept short, the pages that follow a walk are full.
constexpr int firstPageSize = 8;

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The condition with each named value (":name") turned into a positional
// placeholder, the names listed in their order; quoted texts and "::" are
// left as they stand.
QString positionalCondition(const QString& condition, QStringList& names)
{
    QString result;
    QChar quote;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':') && i + 1 < condition.size() && condition[i + 1] == QLatin1Char(':')) {
            result += QLatin1String("::");
            ++i;
            continue;
        } else if (c == QLatin1Char(':') && i + 1 < condition.size() && startsName(condition[i + 1])) {
            qsizetype end = i + 1;
            while (end < condition.size() && (condition[end].isLetterOrNumber() || condition[end] == QLatin1Char('_')))
                ++end;
            names.append(condition.mid(i + 1, end - i - 1));
            result += QLatin1Char('?');
            i = end - 1;
            continue;
        }
        result += c;
    }
    return result;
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

void Table::settleOpening() const
{
    if (m_firstPagePending)
        const_cast<Table*>(this)->readFirstPage();
}

void Table::readFirstPage()
{
    m_firstPagePending = false;
    showRows(fetchFrom(nullptr, Direction::Forward, firstPageSize), 0);
    m_bof = true;
    m_eof = m_window.empty();
    m_recNo = m_window.empty() ? -1 : 1;
}

void Table::close()
{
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
    if (!m_fields.empty() && columns == m_builtColumns) {
        m_buffer = QVector<QVariant>(int(m_fields.size()));
        m_changed = QVector<bool>(int(m_fields.size()), false);
        return;
    }
    m_builtColumns = columns;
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
        m_fieldIndex.emplace(definition.name, int(m_fields.size()));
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
    const auto found = m_fieldIndex.find(name);
    return found == m_fieldIndex.end() ? -1 : found->second;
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
    settleOpening();
    return m_buffer.value(index);
}

void Table::setFieldValue(int index, QVariant value)
{
    if (!isEditing())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("La tabella %1 non è in modifica: impossibile cambiare il campo %2")
                .arg(m_name, m_fields[size_t(index)].name()));
    if (index == m_rowIdField)
        return; // assigned by the table when the row is stored
    m_buffer[index] = std::move(value);
    m_changed[index] = true;
    m_modified = true;
    if (m_fieldWatchers > 0 && !controlsDisabled())
        emit fieldChanged(index);
}

void Table::applyTypedText(Field& field, const QString& text)
{
    const auto rule = m_textRules.find(field.name());
    if (rule != m_textRules.end() && rule->second)
        rule->second(field, text);
    else
        field.assignText(text);
}

void Table::setOnSetText(const QString& fieldName, TextRule rule)
{
    m_textRules.insert_or_assign(fieldName, std::move(rule));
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
    m_filterNames.clear();
    m_filterSql = positionalCondition(condition, m_filterNames);
    m_filterValues = values;
    m_shapes.clear();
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

// One statement as the table writes it: the marks of its shape (everything
// that decides its text), its values in the order of their placeholders
// and, only when the shape is met for the first time, its text.
struct Table::Statement {
    Statement(bool withText, QVariantList room)
        : withText(withText)
        , values(std::move(room))
    {
    }
    // The parts are only joined when the text is written: a call that only
    // binds its values builds no string.
    template <typename... Parts> void sql(const Parts&... parts)
    {
        if (withText)
            (text.append(parts), ...);
    }
    void bind(const QVariant& value)
    {
        values.append(value);
        if (withText)
            text += QLatin1Char('?');
    }
    void mark(char shapeMark) { shape.push_back(shapeMark); }

    bool withText;
    std::string shape;
    QString text;
    QVariantList values;
};

// Each shape's text is written and prepared once; later calls only bind
// their values by position.
SqlStatement& Table::run(const Builder& build)
{
    // The values' list is kept from call to call, with its room.
    Statement call(false, std::move(m_boundValues));
    build(call);
    SqlStatement& statement = preparedShape(call.shape, build);
    for (int i = 0; i < call.values.size(); ++i)
        statement.bind(i, call.values[i]);
    m_boundValues = std::move(call.values);
    m_boundValues.clear();
    if (statement.exec())
        return statement;
    if (database().reconnectedAfterLoss(statement.error()))
        return run(build);
    database().fail(statement.error(), m_name);
}

// The statement of a shape, its text written by build when the shape is
// first met, prepared again after the connection dropped its statements.
SqlStatement& Table::preparedShape(const std::string& marks, const Builder& build)
{
    Database& db = database();
    PreparedShape& shape = m_shapes[marks];
    if (!shape.statement || shape.generation != db.statementGeneration()) {
        if (shape.sql.isEmpty()) {
            Statement written(true, {});
            build(written);
            shape.sql = written.text;
        }
        shape.statement = &db.prepared(shape.sql);
        shape.generation = db.statementGeneration();
    }
    return *shape.statement;
}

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
        const bool rowIdListed = m_orderColumns.contains(m_rowIdColumn, Qt::CaseInsensitive);
        if (!rowIdListed && (!unique || database().driver().uniqueOrderNeedsRowId()))
            m_orderColumns.append(m_rowIdColumn);
    }
    return m_orderColumns;
}

// The position of each order column among the fields; -1 for the row id
// when it is no field.
const QList<int>& Table::orderFields() const
{
    if (m_orderFields.isEmpty()) {
        for (const QString& column : orderColumns())
            m_orderFields.append(indexOfField(column));
    }
    return m_orderFields;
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

// The order, the filter or the fields changed: every statement shape is
// written again when next met.
void Table::forgetOrder()
{
    m_orderColumns.clear();
    m_orderFields.clear();
    m_orderClauses[0].clear();
    m_orderClauses[1].clear();
    m_shapes.clear();
}

QVariantList Table::anchorValues(const Row& row) const
{
    QVariantList values;
    const SqlDriver& driver = database().driver();
    for (const int index : orderFields()) {
        if (index < 0 || index == m_rowIdField)
            values.append(row.rowId);
        else
            values.append(driver.toStorage(m_fields[size_t(index)].type(), row.values[index]));
    }
    return values;
}

// The value as the field stores it, ready to be bound.
QVariant Table::storedValue(const Field& field, const QVariant& value) const
{
    return database().driver().toStorage(field.type(), Field::convert(field.definition(), value, m_name));
}

// "field = value" for a stored value; a blank value matches blank fields.
void Table::equals(Statement& statement, const QString& column, const QVariant& stored)
{
    if (stored.isNull()) {
        statement.mark('n');
        statement.sql(column, QLatin1String(" IS NULL"));
        return;
    }
    statement.mark('v');
    statement.sql(column, QLatin1String(" = "));
    statement.bind(stored);
}

void Table::whereClause(Statement& statement, const Builder& extra) const
{
    int conditions = 0;
    const auto nextCondition = [&statement, &conditions] {
        statement.sql(conditions++ == 0 ? QLatin1String(" WHERE ") : QLatin1String(" AND "));
    };
    if (!m_range.isEmpty()) {
        const QList<int>& fields = orderFields();
        statement.mark('r');
        for (int i = 0; i < m_range.size(); ++i) {
            const Field& field = m_fields[size_t(fields[i])];
            nextCondition();
            equals(statement, field.name(), storedValue(field, m_range[i]));
        }
    }
    if (m_filtered) {
        statement.mark('f');
        nextCondition();
        statement.sql(QLatin1Char('('), m_filterSql, QLatin1Char(')'));
        for (const QString& name : m_filterNames)
            statement.values.append(m_filterValues.value(name)); // the filter holds its own placeholders
    }
    if (extra) {
        statement.mark('x');
        nextCondition();
        extra(statement);
    }
}

// Rows after (or before) the anchor in the current order, blank values
// coming first. Without blanks in the anchor a row-value comparison keeps the
// index usable; with them each column is compared in turn.
void Table::keyset(Statement& statement, const Row& anchor, Direction direction) const
{
    enum class Step { None, IsNotNull, Greater, LessOrNull, IsNull };
    const QStringList& columns = orderColumns();
    const QVariantList values = anchorValues(anchor);
    const bool forward = direction == Direction::Forward;
    bool anyBlank = false;
    for (const QVariant& value : values) {
        statement.mark(value.isNull() ? 'n' : 'v');
        anyBlank = anyBlank || value.isNull();
    }
    const QLatin1String op = forward ? QLatin1String(" > ") : QLatin1String(" < ");
    bool firstTerm = true;
    const auto openTerm = [&statement, &firstTerm] {
        statement.sql(firstTerm ? QLatin1String("(") : QLatin1String(") OR ("));
        firstTerm = false;
    };
    if (!anyBlank) {
        openTerm();
        if (columns.size() == 1) {
            statement.sql(columns[0], op);
            statement.bind(values[0]);
        } else {
            if (statement.withText)
                statement.sql(
                    QLatin1Char('('), columns.join(QStringLiteral(", ")), QLatin1Char(')'), op, QLatin1Char('('));
            for (int i = 0; i < values.size(); ++i) {
                if (i > 0)
                    statement.sql(QLatin1String(", "));
                statement.bind(values[i]);
            }
            statement.sql(QLatin1String(")"));
        }
        if (forward) {
            statement.sql(QLatin1String(")"));
            return;
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns[i];
        const bool blank = values[i].isNull();
        Step step = Step::None;
        if (forward && blank)
            step = Step::IsNotNull;
        else if (forward)
            step = Step::Greater;
        else if (!blank && anyBlank)
            step = Step::LessOrNull;
        else if (!blank && column != m_rowIdColumn)
            step = Step::IsNull;
        if (step == Step::None || (!anyBlank && forward))
            continue;
        openTerm();
        for (int j = 0; j < i; ++j) {
            equals(statement, columns[j], values[j]);
            statement.sql(QLatin1String(" AND "));
        }
        switch (step) {
        case Step::IsNotNull:
            statement.sql(column, QLatin1String(" IS NOT NULL"));
            break;
        case Step::Greater:
            statement.sql(column, QLatin1String(" > "));
            statement.bind(values[i]);
            break;
        case Step::LessOrNull:
            statement.sql(QLatin1Char('('), column, QLatin1String(" < "));
            statement.bind(values[i]);
            statement.sql(QLatin1String(" OR "), column, QLatin1String(" IS NULL)"));
            break;
        case Step::IsNull:
            statement.sql(column, QLatin1String(" IS NULL"));
            break;
        case Step::None:
            break;
        }
    }
    statement.sql(firstTerm ? QLatin1String("1 = 0") : QLatin1String(")"));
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
        row.values[each.index()] = driver.readValue(query, column++, each.type());
    if (m_rowIdField >= 0)
        row.rowId = row.values[m_rowIdField];
    return row;
}

std::vector<Table::Row> Table::fetch(const Builder& extra, Direction direction, int limit, int offset, bool lock)
{
    SqlStatement& query = run([&](Statement& statement) {
        statement.mark(direction == Direction::Forward ? 'F' : 'B');
        statement.sql(m_selectSql);
        whereClause(statement, extra);
        statement.sql(orderClause(direction));
        statement.sql(QLatin1String(" LIMIT "));
        statement.bind(limit);
        if (offset > 0) {
            statement.mark('o');
            statement.sql(QLatin1String(" OFFSET "));
            statement.bind(offset);
        }
        if (lock) {
            statement.mark('l');
            statement.sql(database().driver().lockRowsSuffix());
        }
    });
    std::vector<Row> rows;
    rows.reserve(size_t(std::min(limit, pageSize)));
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
    if (!anchor)
        return fetch({}, direction, limit, offset);
    return fetch([this, anchor, direction](Statement& statement) { keyset(statement, *anchor, direction); }, direction,
        limit, offset);
}

int Table::count(const Builder& extra)
{
    SqlStatement& query = run([&](Statement& statement) {
        statement.mark('C');
        statement.sql(QLatin1String("SELECT COUNT(*) FROM "), m_name);
        whereClause(statement, extra);
    });
    query.next();
    const int rows = query.value(0).toInt();
    database().check(query, m_name);
    query.finish();
    return rows;
}

// ---- the current row

void Table::showRows(std::vector<Row> rows, int position)
{
    m_firstPagePending = false;
    m_window = std::move(rows);
    m_position = m_window.empty() ? -1 : position;
    loadBuffer();
}

void Table::showEmpty()
{
    m_window.clear();
    m_position = -1;
    m_firstPagePending = false;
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
    settleOpening();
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
    lastWithRows(0);
}

std::vector<QVector<QVariant>> Table::lastWithRows(int count)
{
    std::vector<QVector<QVariant>> values;
    scrolling([this, count, &values] {
        std::vector<Row> rows = fetchFrom(nullptr, Direction::Backward, std::max(count, firstPageSize));
        const int given = std::min(std::max(count, 0), int(rows.size()));
        for (auto row = rows.end() - given; row != rows.end(); ++row)
            values.push_back(row->values);
        const int position = int(rows.size()) - 1;
        showRows(std::move(rows), position);
        m_eof = true;
        m_bof = m_window.empty();
        m_recNo = -1;
    });
    return values;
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
    settleOpening();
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
    settleOpening();
    if (m_window.empty())
        return -1;
    if (m_state == State::Insert)
        return -1;
    if (m_recNo < 0) {
        const Row& current = m_window[size_t(m_position)];
        m_recNo
            = count([this, &current](Statement& statement) { keyset(statement, current, Direction::Backward); }) + 1;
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
    return count({});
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

Table::RowsAround Table::readRowsAround(int before, int after)
{
    requireOpen();
    RowsAround around;
    if (isEmpty())
        return around;
    const Row current = m_window[size_t(m_position)];
    std::vector<Row> rows;
    if (before > 0)
        rows = fetchFrom(&current, Direction::Backward, before);
    around.current = int(rows.size());
    rows.push_back(current);
    if (after > 0) {
        for (Row& row : fetchFrom(&current, Direction::Forward, after))
            rows.push_back(std::move(row));
    }
    around.rows.reserve(rows.size());
    for (Row& row : rows)
        around.rows.push_back(std::move(row.values));
    return around;
}

bool Table::findKey(const QVariantList& values)
{
    if (values.isEmpty() || values.size() > indexFields().size())
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Ricerca sulla tabella %1 con un numero di valori non valido").arg(m_name));
    requireOpen();
    const QList<int> fields = orderFields();
    QVariantList stored;
    stored.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        stored.append(storedValue(m_fields[size_t(fields[i])], values[i]));
    return locateWhere([this, &fields, &stored](Statement& statement) {
        statement.mark('k');
        for (int i = 0; i < stored.size(); ++i) {
            if (i > 0)
                statement.sql(QLatin1String(" AND "));
            equals(statement, m_fields[size_t(fields[i])].name(), stored[i]);
        }
    });
}

bool Table::locate(const QString& fieldName, const QVariant& value, bool caseInsensitive, bool partial)
{
    Field& target = fieldByName(fieldName);
    QVariant bound = storedValue(target, value);
    if (bound.isNull())
        return locateWhere([&target](Statement& statement) {
            statement.mark('L');
            statement.mark(char(target.index()));
            equals(statement, target.name(), QVariant());
        });
    if (partial) {
        QString pattern = bound.toString();
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        bound = pattern + QLatin1Char('%');
    }
    if (caseInsensitive)
        bound = bound.toString().toLower();
    return locateWhere([&](Statement& statement) {
        statement.mark('L');
        statement.mark(char(target.index()));
        statement.mark(caseInsensitive ? 'i' : 's');
        statement.mark(partial ? 'p' : 'e');
        if (caseInsensitive)
            statement.sql(database().driver().lowerCaseSql(target.name()));
        else
            statement.sql(target.name());
        statement.sql(partial ? QLatin1String(" LIKE ") : QLatin1String(" = "));
        statement.bind(bound);
        if (partial)
            statement.sql(QLatin1String(" ESCAPE '\\'"));
    });
}

bool Table::locateWhere(const Builder& condition)
{
    requireOpen();
    checkBrowseMode();
    std::vector<Row> rows = fetch(condition, Direction::Forward, 1);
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
    settleOpening();
    if (m_position < 0)
        return;
    const QVariant rowId = m_window[size_t(m_position)].rowId;
    SqlStatement& query = run([&](Statement& statement) {
        statement.mark(lock ? 'R' : 'r');
        statement.sql(m_selectSql, QLatin1String(" WHERE "), m_rowIdColumn, QLatin1String(" = "));
        statement.bind(rowId);
        if (lock)
            statement.sql(database().driver().lockRowsSuffix());
    });
    if (query.next()) {
        m_window[size_t(m_position)] = readRow(query);
        if (m_state == State::Browse)
            loadBuffer();
    }
    database().check(query, m_name);
    query.finish();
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
        if (fieldByName(change.key()).index() == m_rowIdField)
            throw StorageError(StorageError::Kind::State,
                QStringLiteral("Il campo %1 della tabella %2 è assegnato dall'archivio").arg(change.key(), m_name));
    }
    const auto condition = [this](Statement& statement, const QString& name, const QVariant& value) {
        const Field& field = fieldByName(name);
        statement.mark(char(field.index()));
        equals(statement, m_columns[field.index()], storedValue(field, value));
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
                m_columns[field.index()], QLatin1String(" = "));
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

// ---- changes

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
    static const std::string insertShape(1, 'I');
    SqlStatement& query = preparedShape(insertShape, [this](Statement& statement) { statement.sql(m_insertSql); });
    // The row holds each value in its field's type, as both engines bind it:
    // the values go from the row to the statement, with no copy between.
    int position = 0;
    for (const Field& each : m_fields) {
        if (each.index() != m_rowIdField)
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
    if (m_rowIdField >= 0)
        m_buffer[m_rowIdField] = row.rowId.toInt();
    row.values = m_buffer;
    // The stored row is shown alone, in the window's own room.
    m_window.clear();
    m_window.push_back(std::move(row));
    m_position = 0;
    loadBuffer();
    m_bof = m_eof = false;
    m_recNo = -1;
    notifyRows();
}

void Table::updateRow()
{
    if (!m_modified)
        return;
    const auto stored = [this](const Field& each) { return m_changed[each.index()] && each.index() != m_rowIdField; };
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
            statement.sql(firstAssignment ? QLatin1String("") : QLatin1String(", "), m_columns[each.index()],
                QLatin1String(" = "));
            statement.bind(m_buffer[each.index()]); // held in the field's type, as the engines bind it
            firstAssignment = false;
        }
        statement.sql(QLatin1String(" WHERE "), m_rowIdColumn, QLatin1String(" = "));
        statement.bind(read.rowId);
        guardOnValuesRead(statement, read);
    });
    m_window[size_t(m_position)].values = m_buffer;
    const QList<int>& order = orderFields();
    if (std::any_of(order.begin(), order.end(),
            [this](int index) { return index >= 0 && index != m_rowIdField && m_changed[index]; }))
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
        if (each.index() == m_rowIdField)
            continue;
        statement.sql(QLatin1String(" AND "), m_columns[each.index()], same);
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
    settleOpening();
    if (m_window.empty())
        throw StorageError(
            StorageError::Kind::State, QStringLiteral("La tabella %1 è vuota: nessuna riga da cancellare").arg(m_name));
    const Row removed = m_window[size_t(m_position)];
    runGuarded([&](Statement& statement) {
        statement.mark('D');
        statement.sql(
            QLatin1String("DELETE FROM "), m_name, QLatin1String(" WHERE "), m_rowIdColumn, QLatin1String(" = "));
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

void Table::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Table::fieldChanged))
        ++m_fieldWatchers;
}

// A disconnection of every signal at once names none: the count is kept,
// so that a field change is at worst signalled to nobody.
void Table::disconnectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Table::fieldChanged) && m_fieldWatchers > 0)
        --m_fieldWatchers;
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
