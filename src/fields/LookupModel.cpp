/*
 * Presents a table's rows to a view while holding a limited set of them in memory. A reload
 * resolves the columns to field positions and counts the rows; after that, data turns each cell
 * request into a page lookup, and row reads a missing page from the table. The pages and their
 * order of use change inside const methods, because painting is what fills them. Setting the table
 * or the columns reloads at once, so row numbers and field positions held from before no longer
 * apply.
 */
#include "fields/LookupModel.h"

#include "fields/FieldText.h"

#include "archive/Field.h"
#include "archive/StorageError.h"
#include "archive/Table.h"

namespace orvane {

namespace {

// Row r lives in page r / 100 at place r % 100: row 1020 is place 20 of page 10. With 40 pages
// kept, at most 4000 rows are in memory.
constexpr int pageSize = 100;
constexpr int pagesKept = 40;

// The pointer the row indicator shows on the current row.
constexpr char16_t rowIndicator = u'\u25B6';

} // namespace

LookupModel::LookupModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Table* LookupModel::table() const
{
    return m_table;
}

void LookupModel::setTable(Table* table)
{
    m_table = table;
    reload();
}

void LookupModel::setColumns(const QList<LookupColumn>& columns)
{
    m_columns = columns;
    reload();
}

void LookupModel::setRowColor(RowColor color)
{
    // The colour is asked for at paint time and not stored, so the rows already read stay valid
    // and a repaint of the backgrounds is enough.
    m_rowColor = std::move(color);
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1), { Qt::BackgroundRole });
}

void LookupModel::setCurrentRow(int row)
{
    // Both the row that loses the pointer and the one that gains it are repainted. The range check
    // matters because m_currentRow survives a reload, and the old row may lie beyond a table that
    // has become shorter.
    const int previous = m_currentRow;
    m_currentRow = row;
    for (int changed : { previous, row }) {
        if (changed >= 0 && changed < m_rowCount)
            emit headerDataChanged(Qt::Vertical, changed, changed);
    }
}

FieldType LookupModel::fieldType(int column) const
{
    const Field* field = fieldAt(column);
    return field ? field->type() : FieldType::Text;
}

int LookupModel::fieldSize(int column) const
{
    const Field* field = fieldAt(column);
    return field ? field->size() : 0;
}

const Field* LookupModel::fieldAt(int column) const
{
    // A column can be asked for while the table is closed or already destroyed; callers get null
    // then and fall back to text of size 0.
    if (!m_table || !m_table->isOpen() || column < 0 || column >= m_fieldIndexes.size())
        return nullptr;
    return &m_table->field(m_fieldIndexes[column]);
}

void LookupModel::resolveColumns()
{
    // The two lists run in parallel: entry i of m_fieldIndexes is the table field shown by entry i
    // of m_shownColumns. The caller's m_columns stays untouched, so titles filled in here are
    // worked out afresh for another table.
    m_shownColumns.clear();
    m_fieldIndexes.clear();
    if (!m_table || !m_table->isOpen())
        return;
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_table->fieldCount(); ++i) {
            LookupColumn column;
            column.fieldName = m_table->field(i).name();
            m_shownColumns.append(column);
            m_fieldIndexes.append(i);
        }
    } else {
        for (const LookupColumn& column : m_columns) {
            m_shownColumns.append(column);
            m_fieldIndexes.append(m_table->fieldByName(column.fieldName).index());
        }
    }
    for (int i = 0; i < m_shownColumns.size(); ++i) {
        if (m_shownColumns[i].title.isEmpty())
            m_shownColumns[i].title = m_table->field(m_fieldIndexes[i]).name();
    }
}

void LookupModel::reload()
{
    // The cached pages must go inside the reset: their page numbers mean nothing once the order,
    // filter or row count has changed.
    beginResetModel();
    m_pages.clear();
    m_pageUse.clear();
    resolveColumns();
    // Remembered so that the grid can tell a real opening or closing of the table from its other
    // state changes.
    m_showsOpenTable = m_table && m_table->isOpen();
    m_rowCount = m_showsOpenTable ? m_table->recordCount() : 0;
    endResetModel();
}

int LookupModel::tailSize(int shown) const
{
    // Rounds down to a page start. With 1010 rows and 20 shown, the first shown row is 990, its
    // page starts at 900, and the result is 110 rows: page 9 whole and the 10 rows of page 10.
    const int firstShown = std::max(0, m_rowCount - std::max(1, shown));
    return m_rowCount - firstShown / pageSize * pageSize;
}

void LookupModel::keepTail(std::vector<QVector<QVariant>> rows)
{
    // Walks back from the last page and stops at a page the rows do not cover from its start,
    // since a page kept without its first rows would show the wrong ones. For 110 rows of 1010,
    // first is 900: page 10 takes places 100 to 109, page 9 takes 0 to 99.
    const int first = m_rowCount - int(rows.size());
    for (int page = m_rowCount > 0 ? (m_rowCount - 1) / pageSize : -1; page >= 0 && page * pageSize >= first; --page) {
        const auto from = rows.begin() + (page * pageSize - first);
        const auto to = rows.begin() + std::min(int(rows.size()), (page + 1) * pageSize - first);
        keepPage(page, std::vector<QVector<QVariant>>(std::make_move_iterator(from), std::make_move_iterator(to)));
    }
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int LookupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shownColumns.size());
}

void LookupModel::keepPage(int page, std::vector<QVector<QVariant>> rows) const
{
    // A page already held is replaced without dropping another; otherwise a full cache gives up
    // the page unused for longest, at the front of m_pageUse. Both containers must hold the same
    // page numbers.
    if (m_pages.contains(page))
        m_pageUse.removeOne(page);
    else if (m_pageUse.size() >= pagesKept)
        m_pages.remove(m_pageUse.takeFirst());
    m_pages.insert(page, std::move(rows));
    m_pageUse.append(page);
}

// The pointer leads into the cache, so use it before another row is asked for: that may drop the
// page.
const QVector<QVariant>* LookupModel::row(int row) const
{
    const int page = row / pageSize;
    if (!m_pages.contains(page)) {
        std::vector<QVector<QVariant>> rows;
        // With 1050 rows, row 730 is in page 7, which starts at 700, past the middle: 250 rows are
        // skipped from the end and 100 read. The last page has just 50 rows, so count is cut to
        // that.
        const int first = page * pageSize;
        const int count = std::min(pageSize, m_rowCount - first);
        try {
            // Pages in the second half are read from the end: no long skip.
            rows = first > m_rowCount / 2 ? m_table->readRows(m_rowCount - first - count, count, true)
                                          : m_table->readRows(first, count);
        } catch (const StorageError& error) {
            emit readFailed(error.message());
        }
        // After a failed read an empty page is kept, so repainting neither reads again nor repeats
        // the message until the page is dropped or the model reloaded.
        keepPage(page, std::move(rows));
    } else if (m_pageUse.last() != page) {
        m_pageUse.removeOne(page);
        m_pageUse.append(page);
    }
    const std::vector<QVector<QVariant>>& rows = m_pages[page];
    const size_t at = size_t(row - page * pageSize);
    // Null when the page holds fewer rows than expected, after a failure or when rows have gone
    // since the count; data shows such a cell empty.
    return at < rows.size() ? &rows[at] : nullptr;
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table || !m_table->isOpen())
        return {};
    const LookupColumn& column = m_shownColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVector<QVariant>* values = row(index.row());
        return values
            ? fieldText(fieldType(index.column()), values->value(m_fieldIndexes[index.column()]), column.displayFormat)
            : QString();
    }
    case Qt::TextAlignmentRole:
        return int(column.alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // The row's colour wins over the column's. The callback counts rows from 1, the model from
        // 0.
        const QColor rowColor = m_rowColor ? m_rowColor(index.row() + 1) : QColor();
        if (rowColor.isValid())
            return rowColor;
        return column.background.isValid() ? QVariant(column.background) : QVariant();
    }
    default:
        return {};
    }
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header carries the pointer on the current row and nothing on the others.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section == m_currentRow ? QVariant(QString(QChar(rowIndicator))) : QVariant();
    if (section < 0 || section >= m_shownColumns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_shownColumns[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(m_shownColumns[section].titleAlignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags LookupModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace orvane
