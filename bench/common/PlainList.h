#pragma once

#include <QStringList>
#include <QTableView>

#include <vector>

namespace orvane::bench {

class DirectRows;

// The plain table view a baseline paints its rows in, made like the list it
// stands beside: its size, font, header sizes, row height and column widths,
// so that it shows as many rows and columns. Its model is the DirectRows it
// is given.
class PlainList : public QTableView {
public:
    PlainList(const QTableView& like, DirectRows& rows);

    // The count and the page read, as DirectRows::show, on the first row, the
    // columns' widths set again as the list sets them after each reading.
    void showRows(int count, int first, std::vector<QStringList> rows);

    // The rows a view shows, the last one perhaps in part.
    static int visibleRows(const QTableView& view);
    // The column titles of a view, for the DirectRows beside it.
    static QStringList titles(const QTableView& view);

private:
    DirectRows& m_rows;
    std::vector<int> m_widths;
};

} // namespace orvane::bench
