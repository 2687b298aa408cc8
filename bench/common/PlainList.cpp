/*
 * Copies the look of an existing table view onto one fed by DirectRows, so both paint comparable
 * areas. The model is kept by reference and must outlive the list.
 */
#include "PlainList.h"

#include "DirectRows.h"

#include <QHeaderView>

#include <utility>

namespace orvane::bench {

PlainList::PlainList(const QTableView& like, DirectRows& rows)
    : m_rows(rows)
{
    // The model comes first, since the columns it brings are counted below.
    setModel(&rows);
    setFont(like.font());
    resize(like.size());
    horizontalHeader()->setFixedHeight(like.horizontalHeader()->height());
    horizontalHeader()->setStretchLastSection(like.horizontalHeader()->stretchLastSection());
    // isHidden tells whether the header was hidden on purpose; isVisible would also be false
    // before the window is shown.
    verticalHeader()->setVisible(!like.verticalHeader()->isHidden());
    verticalHeader()->setFixedWidth(like.verticalHeader()->width());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
    for (int column = 0; column < rows.columnCount(); ++column)
        m_widths.push_back(like.columnWidth(column));
}

void PlainList::showRows(int count, int first, std::vector<QStringList> rows)
{
    m_rows.show(count, first, std::move(rows));
    // The model reset in show rebuilds the header's sections, so the widths are applied after it.
    for (size_t column = 0; column < m_widths.size(); ++column)
        setColumnWidth(int(column), m_widths[column]);
    setCurrentIndex(m_rows.index(0, 0));
}

int PlainList::visibleRows(const QTableView& view)
{
    const int rows = view.model() ? view.model()->rowCount() : 0;
    if (rows == 0)
        return 0;
    // rowAt gives -1 below the last row: 8 rows in a tall view count 7 - 0 + 1 = 8.
    const int last = view.rowAt(view.viewport()->height() - 1);
    return (last < 0 ? rows - 1 : last) - view.rowAt(0) + 1;
}

QStringList PlainList::titles(const QTableView& view)
{
    QStringList result;
    for (int column = 0; column < view.model()->columnCount(); ++column)
        result.append(view.model()->headerData(column, Qt::Horizontal).toString());
    return result;
}

} // namespace orvane::bench
