/*
 * Shows and edits a bound field as text built from the field's type and the display format, and
 * filters typed separators on float fields only.
 */
#include "fields/TZrDBEdit.h"

#include "fields/FieldLink.h"
#include "fields/FieldText.h"
#include "fields/NamedColors.h"

#include <QLocale>

namespace orvane {

TZrDBEdit::TZrDBEdit(QWidget* parent)
    : ZrLineEdit(parent)
{
    setFocusedText(QColor(colors::black));
    enableBinding();
}

void TZrDBEdit::setDisplayFormat(const QString& pattern)
{
    m_displayFormat = pattern;
    showValue();
}

void TZrDBEdit::filterCharacter(QChar& character)
{
    if (fieldLink()->fieldType() != FieldType::Float
        || (character != QLatin1Char(',') && character != QLatin1Char('.')))
        return;
    const bool hasSeparator = text().contains(QLatin1Char(',')) || text().contains(QLatin1Char('.'));
    // The whole text is searched, a selected part included: with "1,5" in the field a typed "."
    // comes back null.
    character = hasSeparator ? QChar() : QLocale().decimalPoint().front();
}

QString TZrDBEdit::textOf(const QVariant& value) const
{
    return fieldText(fieldLink()->fieldType(), value, m_displayFormat);
}

} // namespace orvane
