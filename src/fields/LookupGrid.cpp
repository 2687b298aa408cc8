#include "fields/LookupGrid.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/Messaggi.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace orvane {

namespace {

// Rows within this distance are reached by stepping, farther ones by position.
constexpr int stepLimit = 64;
constexpr int widestColumn = 400;

// The current cell: dark text on a light blue, whatever the style's own
// highlighted text colour is.
constexpr QRgb highlight = 0xCCE8FF;
constexpr QRgb highlightedText = 0x000000;

} // namespace

LookupGrid::LookupGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new LookupModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().height());
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setHighlightColors(QColor(highlight), QColor(highlightedText));
    connect(m_model, &LookupModel::readFailed, this, &MostraErrore, Qt::QueuedConnection);
}

void LookupGrid::setTable(Table* table)
{
    if (m_model->table())
        disconnect(m_model->table(), nullptr, this, nullptr);
    m_model->setTable(table);
    if (table) {
        connect(table, &Table::currentChanged, this, [this] {
            if (m_movingTable)
                ++m_tableMoves;
            else
                followTable();
        });
        connect(table, &Table::rowsChanged, this, [this] {
            if (!m_movingTable)
                reload();
        });
        connect(table, &Table::stateChanged, this, [this, table] {
            if (table->isOpen() != m_model->showsOpenTable())
                reload();
        });
    }
    fitColumns();
    followTable();
}

void LookupGrid::setColumns(const QList<LookupColumn>& columns)
{
    m_model->setColumns(columns);
    fitColumns();
    followTable();
}

void LookupGrid::setHighlightColors(const QColor& background, const QColor& text)
{
    QPalette colors = palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        if (background.isValid())
            colors.setColor(group, QPalette::Highlight, background);
        if (text.isValid())
            colors.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(colors);
}

void LookupGrid::setRowIndicator(bool shown)
{
    verticalHeader()->setVisible(shown);
}

void LookupGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit chosen();
        return;
    case Qt::Key_Escape:
        emit abandoned();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void LookupGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit chosen();
}

void LookupGrid::keyboardSearch(const QString&) { }

void LookupGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    m_model->setCurrentRow(current.row());
    if (!m_following && current.row() != previous.row())
        moveTable(current.row(), previous.isValid() ? previous.row() : -1);
}

void LookupGrid::reload()
{
    m_model->reload();
    fitColumns();
    followTable();
}

// Shows the table's current row as the list's current row.
void LookupGrid::followTable()
{
    Table* table = m_model->table();
    if (!table || !table->isOpen() || m_model->rowCount() == 0)
        return;
    try {
        // A table still on its unread first row is not made to read it: the
        // list reads its own rows.
        const int row = table->firstRowsPending() ? 0 : std::clamp(table->recNo() - 1, 0, m_model->rowCount() - 1);
        const int column = std::max(0, currentIndex().column());
        m_following = true;
        setCurrentIndex(m_model->index(row, column));
        m_following = false;
        scrollTo(currentIndex());
    } catch (const StorageError& error) {
        m_following = false;
        MostraErrore(error.message());
    }
}

// Moves the table to the list's new current row: by steps when it is near,
// by position when far, straight to either end; the last rows the list
// shows come with the move to the end, read once for both. When a rule of
// the table moved it on after that move, the list follows it there.
void LookupGrid::moveTable(int row, int from)
{
    Table* table = m_model->table();
    if (!table || !table->isOpen())
        return;
    m_movingTable = true;
    m_tableMoves = 0;
    try {
        if (row == 0)
            table->first();
        else if (row == m_model->rowCount() - 1)
            m_model->keepTail(table->lastWithRows(m_model->tailSize(shownRows())));
        else if (from >= 0 && std::abs(row - from) <= stepLimit)
            table->moveBy(row - from);
        else
            table->setRecNo(row + 1);
    } catch (const StorageError& error) {
        MostraErrore(error.message());
    }
    m_movingTable = false;
    if (m_tableMoves > 1)
        followTable();
}

// The rows the list has room for, the last one perhaps in part.
int LookupGrid::shownRows() const
{
    return viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1;
}

void LookupGrid::fitColumns()
{
    const QList<LookupColumn>& columns = m_model->columns();
    const int characterWidth = fontMetrics().averageCharWidth();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const int given = i < columns.size() ? columns[i].width : -1;
        if (given >= 0) {
            setColumnWidth(i, given);
            continue;
        }
        const int size = m_model->fieldSize(i) > 0 ? m_model->fieldSize(i) : 10;
        const int title
            = fontMetrics().horizontalAdvance(m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        setColumnWidth(i, std::min(widestColumn, std::max(size * characterWidth, title) + 12));
    }
}

} // namespace orvane
