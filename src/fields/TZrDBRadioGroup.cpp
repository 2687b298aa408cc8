/*
 * Offers the values of a bound field as radio buttons. The position of an item is also the id of
 * its button, and that id leads to the text stored in the field. A click goes through choose into
 * the field, and showValue then sets the buttons from what the field holds, so the field and not
 * the click decides what is checked.
 */
#include "fields/TZrDBRadioGroup.h"

#include "fields/FieldLink.h"
#include "fields/FieldText.h"

#include "archive/Field.h"
#include "archive/StorageError.h"
#include "suite/Messaggi.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace orvane {

TZrDBRadioGroup::TZrDBRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
    , m_link(new FieldLink(
          this, [this] { showValue(); }, [](Field&) {}))
{
    // idClicked answers clicks, not setChecked, so showValue can set the buttons without coming
    // back into choose.
    connect(m_buttons, &QButtonGroup::idClicked, this, &TZrDBRadioGroup::choose);
}

void TZrDBRadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    buildButtons();
}

void TZrDBRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    showValue();
}

void TZrDBRadioGroup::setColumns(int columns)
{
    // buildButtons divides by the column count, so it must stay at least 1.
    m_columns = std::max(1, columns);
    buildButtons();
}

int TZrDBRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void TZrDBRadioGroup::bind(Table& table, const QString& fieldName)
{
    m_link->setTable(&table);
    m_link->setFieldName(fieldName);
}

QString TZrDBRadioGroup::dataField() const
{
    return m_link->fieldName();
}

void TZrDBRadioGroup::setDataField(const QString& fieldName)
{
    m_link->setFieldName(fieldName);
}

QString TZrDBRadioGroup::valueOf(int index) const
{
    return index < m_values.size() ? m_values[index] : m_items[index];
}

void TZrDBRadioGroup::buildButtons()
{
    // buttons() returns a list of its own, so the loop goes on while each deleted button leaves
    // the group.
    for (QAbstractButton* button : m_buttons->buttons())
        delete button;
    // Rounded up, and filled column by column: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows,
    // and item 3 goes to row 0, column 1.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items[i], this);
        m_buttons->addButton(button, i);
        m_layout->addWidget(button, i % std::max(1, rows), i / std::max(1, rows));
    }
    showValue();
}

void TZrDBRadioGroup::showValue()
{
    const QString current = fieldText(m_link->fieldType(), m_link->value());
    int chosen = -1;
    for (int i = 0; i < m_items.size() && chosen < 0; ++i) {
        // A null value checks no button, even where its text would equal an item's value. The
        // first match wins among equal values.
        if (!m_link->value().isNull() && valueOf(i) == current)
            chosen = i;
    }
    // An exclusive group does not let its checked button be cleared, so exclusivity is off while
    // the buttons are set.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setChecked(m_buttons->id(button) == chosen);
    m_buttons->setExclusive(true);
}

void TZrDBRadioGroup::choose(int index)
{
    try {
        Field* field = m_link->edit() ? m_link->field() : nullptr;
        if (field)
            field->setText(valueOf(index));
    } catch (const StorageError& error) {
        MostraErrore(error.message());
    }
    // The click has already checked the button; when the row refused the edit or the field refused
    // the text, this puts the field's own value back.
    showValue();
}

} // namespace orvane
