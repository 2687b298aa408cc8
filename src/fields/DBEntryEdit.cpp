/*
 * Binds an entry field to a table field: the constructor turns binding on, and a new pattern shows
 * the value again at once.
 */
#include "fields/DBEntryEdit.h"

#include "fields/FieldLink.h"
#include "fields/FieldText.h"

namespace orvane {

DBEntryEdit::DBEntryEdit(QWidget* parent)
    : EntryEdit(parent)
{
    enableBinding();
}

void DBEntryEdit::setDisplayFormat(const QString& pattern)
{
    m_displayFormat = pattern;
    showValue();
}

QString DBEntryEdit::textOf(const QVariant& value) const
{
    return fieldText(fieldLink()->fieldType(), value, m_displayFormat);
}

} // namespace orvane
