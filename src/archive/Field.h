#pragma once

#include "TableDefinition.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace orvane {

class Table;

// One field of a table's current row. Reading gives the row's value;
// writing needs the row in edit or insert and converts the value to the
// field's type, cutting a text to the field's width.
class Field {
public:
    Field(Table& table, int index, FieldDefinition definition);

    const FieldDefinition& definition() const { return m_definition; }
    const QString& name() const { return m_definition.name; }
    FieldType type() const { return m_definition.type; }
    int size() const { return m_definition.size; }
    int index() const { return m_index; }
    Table& table() const { return m_table; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    QDate asDate() const;
    QTime asTime() const;
    bool asBoolean() const;

    // Taken by value: a value given as it is moves into the row, uncopied.
    void setValue(QVariant value);
    void clear();
    // Text typed by the operator: the table's typed-text rule for this field
    // when it has one, the field's own conversion otherwise.
    void setText(const QString& text);
    // The field's own conversion of a typed text (the system's decimal
    // separator and short date format); an empty text clears the field.
    void assignText(const QString& text);

    // Converts a value to what a field of this definition holds; raises the
    // conversion error when it cannot.
    static QVariant convert(const FieldDefinition& definition, const QVariant& value, const QString& table);

private:
    Table& m_table;
    int m_index;
    FieldDefinition m_definition;
};

} // namespace orvane
