/*
 * Serves a view a long list of which only one page is held: the view sees m_count rows, and data
 * finds those inside the page. show announces a model reset around the change, while setPage swaps
 * the page without any signal.
 */
#include "DirectRows.h"

#include <utility>

namespace orvane::bench {

DirectRows::DirectRows(std::vector<int> shown, QStringList titles)
    : m_shown(std::move(shown))
    , m_titles(std::move(titles))
{
}

void DirectRows::show(int count, int first, std::vector<QStringList> rows)
{
    beginResetModel();
    m_count = count;
    setPage(first, std::move(rows));
    endResetModel();
}

void DirectRows::setPage(int first, std::vector<QStringList> rows)
{
    m_first = first;
    m_rows = std::move(rows);
}

int DirectRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int DirectRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DirectRows::data(const QModelIndex& index, int role) const
{
    // With a page of 50 rows from row 200, row 210 reads position 10, while rows 199 and 250 fall
    // outside and show empty.
    const int at = index.row() - m_first;
    if (role != Qt::DisplayRole || at < 0 || at >= int(m_rows.size()))
        return {};
    return m_rows[size_t(at)].value(m_shown[size_t(index.column())]);
}

QVariant DirectRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace orvane::bench
