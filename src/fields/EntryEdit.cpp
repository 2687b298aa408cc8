/*
 * Sets the default colours of an entry field and filters the characters typed into an integer one.
 */
#include "fields/EntryEdit.h"

#include "fields/NamedColors.h"

namespace orvane {

EntryEdit::EntryEdit(QWidget* parent)
    : LineEdit(parent)
{
    setColorOnFocus(QColor(colors::white));
    setFontColorOnFocus(QColor(colors::red));
    setColorOnNotFocus(QColor(colors::silver));
    setFontColorOnNotFocus(QColor(colors::black));
}

void EntryEdit::setColorOnNotFocus(const QColor& color)
{
    m_colorOnNotFocus = color;
    setNormalBackground(color);
}

void EntryEdit::setFontColorOnNotFocus(const QColor& color)
{
    m_fontColorOnNotFocus = color;
    setNormalText(color);
}

void EntryEdit::filterCharacter(QChar& character)
{
    // Backspace and Enter arrive as characters too and must pass.
    if (m_editType != Type::Integer || character == QLatin1Char('\b') || character == QLatin1Char('\r'))
        return;
    if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
        return;
    // With "12" in the field, a minus is taken at position 0 but not at position 1. A refused
    // character becomes null.
    const bool leadingMinus
        = character == QLatin1Char('-') && cursorPosition() == 0 && !text().contains(QLatin1Char('-'));
    if (!leadingMinus)
        character = QChar();
}

} // namespace orvane
