#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace orvane::bench {

// The rows a baseline read directly, as a plain list model shows them: the
// count of rows in all, and the page read from a given first row; rows
// outside the page show empty.
class DirectRows : public QAbstractTableModel {
public:
    // shown: the position, in each row read, of each column shown; titles:
    // the columns' titles, their numbers when empty.
    explicit DirectRows(std::vector<int> shown, QStringList titles = {});

    // A new count and page: the view starts over.
    void show(int count, int first, std::vector<QStringList> rows);
    // Another page of the same rows, as a list reads one on its own.
    void setPage(int first, std::vector<QStringList> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<int> m_shown;
    const QStringList m_titles;
    int m_count = 0;
    int m_first = 0;
    std::vector<QStringList> m_rows;
};

} // namespace orvane::bench
