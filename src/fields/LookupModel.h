#pragma once

#include "archive/TableDefinition.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

namespace orvane {

class Field;
class Table;

// One column of a lookup list.
struct LookupColumn {
    QString fieldName;
    QString title; // the field's name when empty
    int width = -1; // pixels; -1 for a width that fits the field
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    QColor background; // invalid for the list's own colour
    QString displayFormat;
};

// The rows of a table object, in its current order, range and filter, as a
// read-only list model. Only the rows asked for are read, a page at a time,
// by their position, and a bounded number of pages is kept: a table of
// millions of rows costs no more to show than a small one.
class LookupModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // A row's colour by its row number (1 for the first row); an invalid
    // colour leaves the column's.
    using RowColor = std::function<QColor(int rowNumber)>;

    explicit LookupModel(QObject* parent = nullptr);

    void setTable(Table* table);
    Table* table() const;
    // Without columns, every field of the table under its own name.
    void setColumns(const QList<LookupColumn>& columns);
    const QList<LookupColumn>& columns() const { return m_columns; }
    FieldType fieldType(int column) const;
    int fieldSize(int column) const;
    void setRowColor(RowColor color);
    // The row the row indicator points at.
    void setCurrentRow(int row);
    int currentRow() const { return m_currentRow; }
    // Counts the rows again and forgets every row read.
    void reload();
    // The rows from the start of the page that holds the last shown rows to
    // the end: what keepTail needs so that showing them reads nothing more.
    int tailSize(int shown) const;
    // The last rows of the table, read by whoever moved it to its end: the
    // pages they cover are kept instead of read again.
    void keepTail(std::vector<QVector<QVariant>> rows);
    // Whether the rows shown are those of an open table.
    bool showsOpenTable() const { return m_showsOpenTable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Reading rows failed; the list shows them empty.
    void readFailed(const QString& message) const;

private:
    const QVector<QVariant>* row(int row) const;
    void keepPage(int page, std::vector<QVector<QVariant>> rows) const;
    const Field* fieldAt(int column) const;
    void resolveColumns();

    QPointer<Table> m_table;
    QList<LookupColumn> m_columns;
    QList<LookupColumn> m_shownColumns;
    QVector<int> m_fieldIndexes;
    RowColor m_rowColor;
    int m_rowCount = 0;
    bool m_showsOpenTable = false;
    int m_currentRow = -1;
    mutable QHash<int, std::vector<QVector<QVariant>>> m_pages;
    mutable QList<int> m_pageUse; // most recently used last
};

} // namespace orvane
