#pragma once

#include "fields/LookupModel.h"

#include <QTableView>

namespace orvane {

// Read-only list over a table object, as the lookup dialogs show it: column
// titles, a row indicator, row and column lines, resizable columns, colours
// by column or by row, the highlighted cell always shown. Its current row is
// the table's current row, both ways. Enter or a double click chooses the
// row, Esc leaves; typing searches nothing.
class LookupGrid : public QTableView {
    Q_OBJECT

public:
    explicit LookupGrid(QWidget* parent = nullptr);

    // Opens on the table's current row.
    void setTable(Table* table);
    Table* table() const { return m_model->table(); }
    void setColumns(const QList<LookupColumn>& columns);
    void setRowColor(LookupModel::RowColor color) { m_model->setRowColor(std::move(color)); }
    // The colours of the highlighted cell; an invalid colour keeps the default.
    void setHighlightColors(const QColor& background, const QColor& text);
    void setRowIndicator(bool shown);
    LookupModel* lookupModel() const { return m_model; }

signals:
    // Enter or a double click: the table is on the chosen row.
    void chosen();
    // Esc.
    void abandoned();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString& search) override;

private:
    void reload();
    void followTable();
    void moveTable(int row, int from);
    void fitColumns();
    int shownRows() const;

    LookupModel* m_model;
    bool m_following = false;
    bool m_movingTable = false;
    int m_tableMoves = 0; // moves the table reported while the list moved it
};

} // namespace orvane
