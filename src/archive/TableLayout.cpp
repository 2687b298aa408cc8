/*
 * Turns a table's column list into the fields and SQL texts that table objects work with. Fields,
 * column names and insert marks are built in one pass order, and a field's position is what ties
 * them together. The row identifier is either one of the fields, when the definition has an
 * auto-increment field among the columns, or an extra column selected ahead of them.
 */
#include "TableLayout.h"

#include "SqlDriver.h"

namespace orvane {

TableLayout TableLayout::build(
    const SqlDriver& driver, const QString& table, const TableDefinition* definition, const QStringList& columns)
{
    TableLayout layout;
    layout.definition = definition;
    layout.builtColumns = columns;
    layout.rowIdColumn = QString::fromLatin1(orvane::rowIdColumn);
    const QString autoIncrement = definition ? definition->autoIncrementField() : QString();
    for (const QString& column : columns) {
        if (column.compare(QLatin1String(orvane::rowIdColumn), Qt::CaseInsensitive) == 0)
            continue;
        const FieldDefinition* defined = definition ? definition->findField(column) : nullptr;
        FieldDefinition field = defined ? *defined : FieldDefinition { column, FieldType::Text, 0 };
        const int index = int(layout.fields.size());
        if (!autoIncrement.isEmpty() && field.name.compare(autoIncrement, Qt::CaseInsensitive) == 0) {
            layout.rowIdField = index;
            layout.rowIdColumn = field.name;
        }
        // Goes before the push_back, which moves the name out of field.
        layout.fieldIndex.emplace(field.name, index);
        layout.fields.push_back(std::move(field));
        layout.columns.append(checkedIdentifier(column));
    }

    QStringList selected = layout.columns;
    // With columns id and nome, id being auto-increment, the select reads id, nome and the insert
    // stores nome alone; without such a field the identifier is selected first.
    if (layout.rowIdField < 0)
        selected.prepend(layout.rowIdColumn);
    layout.selectSql
        = QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;

    // insertRow binds values in field order and skips rowIdField, so these lists must skip the
    // same field.
    QStringList stored;
    QStringList marks;
    for (int i = 0; i < int(layout.fields.size()); ++i) {
        if (i == layout.rowIdField)
            continue;
        stored.append(layout.columns[i]);
        marks.append(QStringLiteral("?"));
    }
    layout.insertHead = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, stored.join(QStringLiteral(", ")));
    layout.insertRowMarks = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    layout.insertSql = layout.insertHead + layout.insertRowMarks + driver.insertSuffix(layout.rowIdColumn);
    return layout;
}

std::shared_ptr<const TableLayout> TableLayout::none()
{
    static const std::shared_ptr<const TableLayout> empty = [] {
        auto layout = std::make_shared<TableLayout>();
        layout->rowIdColumn = QString::fromLatin1(orvane::rowIdColumn);
        return layout;
    }();
    return empty;
}

} // namespace orvane
