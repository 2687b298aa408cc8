#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace orvane {

class FieldLink;
class Table;

// A choice of buttons bound to a field of a table's current row. Each of
// `Items` stores the text of `Values` at its place (its own caption when
// `Values` is shorter); a field value that matches no button leaves every
// button clear. Choosing a button puts the row in edit and writes its value
// into the field at once, through the field's typed-text rule.
class TZrDBRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(QStringList Values READ values WRITE setValues)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(int ItemIndex READ itemIndex)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TZrDBRadioGroup(QWidget* parent = nullptr);

    const QStringList& items() const { return m_items; }
    void setItems(const QStringList& items);
    const QStringList& values() const { return m_values; }
    void setValues(const QStringList& values);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The chosen button, -1 when none is.
    int itemIndex() const;

    void bind(Table& table, const QString& fieldName);
    QString dataField() const;
    void setDataField(const QString& fieldName);
    FieldLink* fieldLink() const { return m_link; }

private:
    QString valueOf(int index) const;
    void buildButtons();
    void showValue();
    void choose(int index);

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup* m_buttons;
    QGridLayout* m_layout;
    FieldLink* m_link;
};

} // namespace orvane
