#include "fields/TZrEdit.h"

#include "fields/NamedColors.h"

#include <QLocale>

namespace orvane {

namespace {

// A sign and ten digits.
constexpr int signedIntegerLength = 11;

bool isDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

bool isSeparator(QChar character)
{
    return character == QLatin1Char(',') || character == QLatin1Char('.');
}

} // namespace

TZrEdit::TZrEdit(QWidget* parent)
    : ZrLineEdit(parent)
{
    setFocusedText(QColor(colors::black));
}

void TZrEdit::filterCharacter(QChar& character)
{
    if (m_tipoEdit == TTipiEdit::Stringa || character == QLatin1Char('\b') || character == QLatin1Char('\r'))
        return;
    const QString current = text();
    if (m_tipoEdit == TTipiEdit::Intero)
        limitSignedInteger(character);
    if (character == QLatin1Char('-')) {
        if (current.contains(QLatin1Char('-')))
            character = QChar();
        return;
    }
    if (isDigit(character))
        return;
    if (m_tipoEdit == TTipiEdit::Reale && isSeparator(character)) {
        const bool hasSeparator = current.contains(QLatin1Char(',')) || current.contains(QLatin1Char('.'));
        character = hasSeparator ? QChar() : QLocale().decimalPoint().front();
        return;
    }
    character = QChar();
}

// Without a maximum length of its own, a whole number with a sign takes at
// most a sign and ten digits. A longer text already there is not cut.
void TZrEdit::limitSignedInteger(QChar typed)
{
    if (maxLength() != noMaximumLength || (typed != QLatin1Char('-') && !text().contains(QLatin1Char('-'))))
        return;
    if (text().size() <= signedIntegerLength)
        setMaxLength(signedIntegerLength);
}

} // namespace orvane
