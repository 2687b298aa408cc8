/*
 * Joins a control to one field of a table, or to a row value handed to it, through two callbacks:
 * one shows, the other writes. Table signals lead to refresh, which drops the modified mark and
 * shows the value again; aboutToPost leads to write, which stores what was typed.
 */
#include "fields/FieldLink.h"

#include "archive/Field.h"
#include "archive/Table.h"

namespace orvane {

FieldLink::FieldLink(QObject* control, Show show, Write write)
    : QObject(control)
    , m_show(std::move(show))
    , m_write(std::move(write))
{
}

void FieldLink::setTable(Table* table)
{
    if (m_table == table)
        return;
    // Without this the old table would go on refreshing the control.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    connectTable();
    refresh();
}

void FieldLink::setFieldName(const QString& fieldName)
{
    m_fieldName = fieldName;
    refresh();
}

void FieldLink::connectTable()
{
    if (!m_table)
        return;
    connect(m_table, &Table::currentChanged, this, &FieldLink::refresh);
    connect(m_table, &Table::stateChanged, this, [this] {
        // Only closing refreshes. Doing so on each state change would drop the modified mark, and
        // with it the text typed.
        if (!m_table->isOpen())
            refresh();
    });
    connect(m_table, &Table::fieldChanged, this, &FieldLink::fieldChanged);
    connect(m_table, &Table::aboutToPost, this, &FieldLink::write);
    connect(m_table, &QObject::destroyed, this, &FieldLink::refresh);
}

Field* FieldLink::field() const
{
    if (!m_table || !m_table->isOpen() || m_fieldName.isEmpty())
        return nullptr;
    return m_table->findField(m_fieldName);
}

FieldType FieldLink::fieldType() const
{
    // Unlike field, this does not ask for an open table; with nothing bound the type is Text.
    const Field* bound = m_table && !m_fieldName.isEmpty() ? m_table->findField(m_fieldName) : nullptr;
    return bound ? bound->type() : FieldType::Text;
}

QVariant FieldLink::value() const
{
    if (!m_followsTable)
        return m_rowValue;
    const Field* bound = field();
    return bound ? bound->value() : QVariant();
}

void FieldLink::showRowValue(const QVariant& value)
{
    m_followsTable = false;
    m_rowValue = value;
    refresh();
}

void FieldLink::followTable()
{
    m_followsTable = true;
    m_rowValue.clear();
    refresh();
}

bool FieldLink::edit()
{
    if (!m_followsTable || !field())
        return false;
    m_table->edit();
    return true;
}

bool FieldLink::isEditing() const
{
    return m_followsTable && field() && m_table->isEditing();
}

void FieldLink::setModified()
{
    m_modified = true;
}

void FieldLink::write()
{
    Field* bound = field();
    if (!m_modified || !m_followsTable || !bound || !isEditing())
        return;
    m_write(*bound);
    // Cleared only after the callback returns, so a value refused by an exception stays marked as
    // modified.
    m_modified = false;
}

void FieldLink::refresh()
{
    m_modified = false;
    m_show();
}

void FieldLink::fieldChanged(int index)
{
    const Field* bound = field();
    // The signal covers the whole table, so changes to other fields are left out by index.
    if (m_followsTable && bound && bound->index() == index)
        refresh();
}

} // namespace orvane
