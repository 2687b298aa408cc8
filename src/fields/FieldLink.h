#pragma once

#include "archive/Table.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace orvane {

class Field;

// Binds one entry control to a field of a table object. The control shows
// the field of the table's current row and follows it as the row moves or is
// read again; typing puts the row in edit; what the control holds is written
// into the field when the control is left and, at the latest, when the row
// is stored or settled before a move. A row-panel grid can instead show
// another row in the control, which then cannot be edited.
class FieldLink : public QObject {
    Q_OBJECT

public:
    // Shows value() in the control.
    using Show = std::function<void()>;
    // Writes what the control holds into the field; raises the storage error
    // when the field cannot hold it.
    using Write = std::function<void(Field&)>;

    FieldLink(QObject* control, Show show, Write write);

    void setTable(Table* table);
    Table* table() const { return m_table; }
    void setFieldName(const QString& fieldName);
    const QString& fieldName() const { return m_fieldName; }

    // The bound field while its table is open; null otherwise.
    Field* field() const;
    FieldType fieldType() const;
    // The value the control shows: the current row's, or the row a grid
    // panel shows in it.
    QVariant value() const;

    // Shows a row other than the current one; the control cannot edit it.
    void showRowValue(const QVariant& value);
    // Back to the table's current row.
    void followTable();
    bool followsTable() const { return m_followsTable; }

    // Puts the current row in edit; false when the control cannot change it.
    bool edit();
    bool isEditing() const;
    // The operator changed what the control holds.
    void setModified();
    bool modified() const { return m_modified; }
    // Writes what the control holds, if the operator changed it.
    void write();

    // While quiet the control changes its colours on focus but runs none of
    // its entering or leaving steps: a grid is moving the focus between the
    // panels of one field.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }

private:
    void connectTable();
    void refresh();
    void fieldChanged(int index);

    Show m_show;
    Write m_write;
    QPointer<Table> m_table;
    QString m_fieldName;
    QVariant m_rowValue;
    bool m_followsTable = true;
    bool m_modified = false;
    bool m_quiet = false;
};

} // namespace orvane
