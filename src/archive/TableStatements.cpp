// The table object's statements: each shape written once and kept
// prepared, the order, range, filter and keyset conditions they are made
// of, and the reading of rows and counts through them.

#include "Table.h"

#include "Database.h"
#include "TableStatement.h"

namespace orvane {

using tablePages::pageSize;

// Each shape's text is written and prepared once; later calls only bind
// their values by position.
SqlStatement& Table::run(const Builder& build)
{
    // Held rows are written before the statement runs, so that the reads and counts that come
    // through here take them in.
    if (!m_heldRows.empty())
        writeHeldRows();
    // The values' list is kept from call to call, with its room.
    Statement call(false, std::move(m_boundValues));
    // This first pass only gathers marks and values. For a shape not met before, build is called a
    // second time to write the text, so a builder must be repeatable and make the same choices
    // both times.
    build(call);
    SqlStatement& statement = preparedShape(call.shape, build);
    for (int i = 0; i < call.values.size(); ++i)
        statement.bind(i, call.values[i]);
    // The list goes back before the statement runs, because the retry below calls run again and
    // takes it from the member.
    m_boundValues = std::move(call.values);
    m_boundValues.clear();
    if (statement.exec())
        return statement;
    // After a reconnection the whole call is made again from its builder: the values are gathered
    // afresh and the new statement generation makes the shape prepare itself again.
    if (database().reconnectedAfterLoss(statement.error()))
        return run(build);
    // Nothing is returned past this point, so fail has to leave by an exception.
    database().fail(statement.error(), m_name);
}

// The statement of a shape, its text written by build when the shape is
// first met, prepared again after the connection dropped its statements.
SqlStatement& Table::preparedShape(const std::string& marks, const Builder& build)
{
    // The marks are the whole key: whatever changes the text must add one, or two texts would
    // share an entry. A forward fetch over a range of one filled and one blank value, for
    // instance, has the marks "Frvn".
    return prepared(m_shapes[marks], build);
}

SqlStatement& Table::prepared(PreparedShape& shape, const Builder& build)
{
    Database& db = database();
    // A statement of an earlier generation is not used again. Its text is still good, so only the
    // preparation is repeated.
    if (!shape.statement || shape.generation != db.statementGeneration()) {
        if (shape.sql.isEmpty()) {
            // Only the text of this pass is kept; its marks and values are dropped, since run
            // already holds those of the call.
            Statement written(true, {});
            build(written);
            shape.sql = written.text;
        }
        shape.statement = &db.prepared(shape.sql);
        shape.generation = db.statementGeneration();
    }
    return *shape.statement;
}

const QStringList& Table::orderColumns() const
{
    // An empty list means not worked out yet; forgetOrder brings it back to that.
    if (m_orderColumns.isEmpty()) {
        m_orderColumns = indexFields();
        const bool unique = m_indexName.isEmpty() && !m_orderColumns.isEmpty();
        const bool rowIdListed = m_orderColumns.contains(m_layout->rowIdColumn, Qt::CaseInsensitive);
        // The row id settles ties, so that no two rows share a place in the order. A named index
        // on CITY gives CITY and the row id; with no index named, the fields stand alone unless
        // the driver asks for the row id too, and with no fields at all the row id is the order.
        if (!rowIdListed && (!unique || database().driver().uniqueOrderNeedsRowId()))
            m_orderColumns.append(m_layout->rowIdColumn);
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
        // Going backward every column is turned round, the row id included, so the two clauses are
        // exact mirrors.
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
    // The insert's shape is held outside m_shapes and has to be reset by itself.
    m_insertShape = {};
}

// Gives one value per order column, in the same sequence, in stored form: keyset pairs columns and
// values by position.
QVariantList Table::anchorValues(const Row& row) const
{
    QVariantList values;
    const SqlDriver& driver = database().driver();
    for (const int index : orderFields()) {
        if (index < 0 || index == m_layout->rowIdField)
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
    // In SQL "= NULL" is never true, hence IS NULL. That form has no placeholder, so it needs its
    // own mark and binds nothing.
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
        // The range's values belong to the leading order columns: two values on an order of three
        // columns fix the first two. Each of those columns must be a field, since -1 is no
        // position in m_fields.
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
        // The brackets keep an OR inside the filter from reaching the conditions around it.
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
    // Which values are blank decides the text below, so each one is marked.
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
            // The test spares the joining of the column names when no text is wanted.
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
        // Going forward the comparison is enough, as blanks come first and cannot follow a filled
        // value. Going backward it misses them, because comparing with NULL is not true; the loop
        // adds them.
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
        else if (!blank && column != m_layout->rowIdColumn)
            step = Step::IsNull;
        if (step == Step::None || (!anyBlank && forward))
            continue;
        openTerm();
        // Each term fixes the columns before its own to the anchor's values. From a blank A and
        // row id 7, forward gives "A IS NOT NULL" and then "A IS NULL AND" row id > 7.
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
    // No term is left only when going backward from an anchor blank in every column: nothing comes
    // before it, so the condition is false.
    statement.sql(firstTerm ? QLatin1String("1 = 0") : QLatin1String(")"));
}

Table::Row Table::readRow(SqlStatement& query) const
{
    Row row;
    const SqlDriver& driver = database().driver();
    int column = 0;
    // The select list must start with the row id when it is no field, followed by the fields in
    // the order of m_fields; columns are read by counting along.
    if (m_layout->rowIdField < 0)
        row.rowId = query.value(column++);
    row.values.resize(int(m_fields.size()));
    for (const Field& each : m_fields)
        row.values[each.index()] = driver.readValue(query, column++, each.type());
    if (m_layout->rowIdField >= 0)
        row.rowId = row.values[m_layout->rowIdField];
    return row;
}

std::vector<Table::Row> Table::fetch(const Builder& extra, Direction direction, int limit, int offset, bool lock)
{
    SqlStatement& query = run([&](Statement& statement) {
        statement.mark(direction == Direction::Forward ? 'F' : 'B');
        statement.sql(m_layout->selectSql);
        whereClause(statement, extra);
        statement.sql(orderClause(direction));
        statement.sql(QLatin1String(" LIMIT "));
        // The limit is bound, not written, so a first page of 8 rows and a full one of 64 share a
        // shape.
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
    // The loop stops at any false from next(), so the statement is checked before the rows are
    // taken as complete.
    database().check(query, m_name);
    query.finish();
    // Backward rows arrive nearest first: before row 9, a limit of 3 reads 8, 7, 6 and returns 6,
    // 7, 8. Callers get table order either way.
    if (direction == Direction::Backward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<Table::Row> Table::fetchFrom(const Row* anchor, Direction direction, int limit, int offset)
{
    // Without an anchor the rows come from the start of the order or, going backward, from its
    // end.
    if (!anchor)
        return fetch({}, direction, limit, offset);
    return fetch([this, anchor, direction](Statement& statement) { keyset(statement, *anchor, direction); }, direction,
        limit, offset);
}

// Counts within the current range and filter, narrowed by extra when one is given.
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

} // namespace orvane
