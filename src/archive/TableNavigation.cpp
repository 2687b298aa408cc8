// The table object's moves: its window of rows read a page at a time in
// the current order, the current row and its number, finds by key and by
// value.

#include "Table.h"

#include "Database.h"
#include "StorageError.h"
#include "TableStatement.h"

namespace orvane {

using tablePages::firstPageSize;
using tablePages::pageSize;

// Opening may leave the first page unread, so methods that look at the window call this first.
// Through the cast, a const call such as isEmpty can run a query and fill the window.
void Table::settleOpening() const
{
    if (m_firstPagePending)
        const_cast<Table*>(this)->readFirstPage();
}

void Table::readFirstPage()
{
    showFirstRows(fetchFrom(nullptr, Direction::Forward, firstPageSize));
}

void Table::showFirstRows(std::vector<Row> rows)
{
    showRows(std::move(rows), 0);
    m_bof = true;
    m_eof = m_window.empty();
    m_recNo = m_window.empty() ? -1 : 1;
}

// Clears the pending first page, since settleOpening would otherwise replace these rows.
// loadBuffer comes last because it copies the row at m_position. Callers set m_bof, m_eof and
// m_recNo themselves.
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

bool Table::isEmpty() const
{
    settleOpening();
    return m_window.empty();
}

void Table::first()
{
    scrolling([this] { showFirstRows(fetchFrom(nullptr, Direction::Forward, firstPageSize)); });
}

void Table::firstLocked()
{
    scrolling([this] { showFirstRows(fetch({}, Direction::Forward, 1, 0, true)); });
}

void Table::last()
{
    lastWithRows(0);
}

// Shows the last page and also hands back the values of its last count rows, in table order, from
// the same read. A count larger than the table gives the rows there are.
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

// Walks within the window and reads a further page from its outermost row when it runs out.
// Returns the rows actually passed, fewer than asked when an end is reached. From position 7 of 10
// rows, moveBy(5) goes 2 rows to position 9, reads the page that follows and goes 3 more, to
// position 2 in it.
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
            // A long jump skips one row less than remains, so the target is the first row of the
            // page read.
            std::vector<Row> rows
                = fetchFrom(&anchor, forward ? Direction::Forward : Direction::Backward, pageSize, skip);
            if (rows.empty()) {
                if (skip > 0) {
                    // The skip ran past the end, so at most skip rows are left: they are read
                    // whole and the outermost one becomes current.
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
            // The position is set just outside the new page, -1 going forward and count going
            // back, so that the loop counts the step onto its nearest row like any other.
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
    // The number is the count of rows before the current one plus one: with 4 ahead of it, 5. It
    // is kept, and moveBy shifts it without counting again.
    if (m_recNo < 0) {
        const Row& current = m_window[size_t(m_position)];
        m_recNo
            = count([this, &current](Statement& statement) { keyset(statement, current, Direction::Backward); }) + 1;
    }
    return m_recNo;
}

// A number below 1 goes to the first row; one beyond the last row leaves the current row as it is.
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

// Leaves the window and the current row alone. With fromEnd, offset counts back from the last row,
// yet rows come in table order: offset 10 and count 5 on 100 rows give rows 86 to 90.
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
    // Fewer rows than asked may precede the current one, so its place is the number found: 2 when
    // 3 were asked and 2 exist.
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

// Fewer values than the index has fields are accepted and match its leading ones. A miss leaves
// the current row where it was.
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
    // In SQL a null satisfies neither = nor LIKE, so a blank value takes a path of its own.
    if (bound.isNull())
        return locateWhere([&target](Statement& statement) {
            statement.mark('L');
            statement.mark(char(target.index()));
            equals(statement, target.name(), QVariant());
        });
    if (partial) {
        QString pattern = bound.toString();
        // Backslashes are doubled first; done later, this would also double the ones added before
        // % and _. The text 5%_a becomes 5\%\_a, and the % appended below is the only wildcard.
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

// A pending edit is stored or cancelled before the search, even if nothing is then found. On
// success the window holds the found row alone, and later moves read on from it.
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

// Reads the current row again by its identifier. During an edit the buffer keeps the values
// entered while the window takes the new ones, which a guarded updateRow then compares with the
// archive. If the row is gone, the window keeps its old values.
void Table::refresh(bool lock)
{
    requireOpen();
    settleOpening();
    if (m_position < 0)
        return;
    const QVariant rowId = m_window[size_t(m_position)].rowId;
    SqlStatement& query = run([&](Statement& statement) {
        statement.mark(lock ? 'R' : 'r');
        statement.sql(m_layout->selectSql, QLatin1String(" WHERE "), m_layout->rowIdColumn, QLatin1String(" = "));
        statement.bind(rowId);
        if (lock)
            statement.sql(database().driver().lockRowsSuffix());
    });
    if (query.next()) {
        m_window[size_t(m_position)] = readRow(query);
        if (m_state == State::Browse)
            loadBuffer();
    }
    // next also returns false on an error, so this check tells a failed read from a missing row.
    database().check(query, m_name);
    query.finish();
    notifyCurrent();
}

} // namespace orvane
