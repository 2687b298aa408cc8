#include "fields/LineEdit.h"

#include "fields/FieldEntryError.h"
#include "fields/FieldLink.h"
#include "fields/FieldText.h"

#include "archive/Field.h"
#include "archive/StorageError.h"
#include "suite/Messaggi.h"

#include <QKeyEvent>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace orvane {

Q_LOGGING_CATEGORY(logCampi, "orvane.campi")

namespace {

const char* const importoNonValido = "%1: importo non valido '%2'";
const char* const numeroNonValido = "%1: numero non valido '%2'";
const char* const dataNonValida = "%1: data non valida '%2'";
const char* const oraNonValida = "%1: ora non valida '%2'";
const char* const valoreNonValido = "%1: valore non valido '%2'";
const char* const troppiDecimali = "%1: importo non valido '%2' (al massimo %3 decimali)";
const char* const senzaDecimali = "%1: importo non valido '%2' (senza decimali)";
const char* const importoTroppoGrande = "%1: importo troppo grande (massimo %2)";

// The largest amount in magnitude: twelve digits, two of them cents in euro.
constexpr double massimoEuro = 999999999.99;
constexpr double massimoLire = 999999999999.0;

constexpr QChar backspace = QLatin1Char('\b');
constexpr QChar enter = QLatin1Char('\r');
constexpr QChar pasteCharacter = QChar(0x16);

// Whether a typed character changes the text: printable characters,
// Backspace, and cut, paste, undo and redo; not Enter, not copy.
bool changesText(QChar character)
{
    const ushort control = character.unicode();
    return character.isPrint() || character == backspace || control == 0x18 || control == 0x16 || control == 0x1A
        || control == 0x19;
}

// The character a key types, as the key-press steps see it: printable
// characters, Backspace, Enter and the control characters of Ctrl+letter
// (cut, copy, paste, undo); null for keys that type nothing.
QChar typedCharacter(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Backspace)
        return backspace;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return enter;
    // Shift+Insert pastes as Ctrl+V does, and the key filters see it alike.
    if (event.matches(QKeySequence::Paste))
        return pasteCharacter;
    const QString text = event.text();
    if (text.size() != 1)
        return {};
    const QChar character = text.front();
    if (character.isPrint())
        return character;
    const bool controlLetter = character.unicode() >= 1 && character.unicode() <= 26 && character != QLatin1Char('\t')
        && (event.modifiers() & Qt::ControlModifier);
    return controlLetter ? character : QChar();
}

// What a number field accepts, beside what the screens' filters let by.
bool acceptedBy(FieldType type, QChar character)
{
    if (!character.isPrint())
        return true;
    const bool digitOrSign = character.isDigit() || character == QLatin1Char('+') || character == QLatin1Char('-');
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return digitOrSign;
    case FieldType::Float:
        return digitOrSign || QString(character) == QLocale().decimalPoint();
    default:
        return true;
    }
}

const char* refusalText(FieldType type)
{
    switch (type) {
    case FieldType::Float:
        return importoNonValido;
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return numeroNonValido;
    case FieldType::Date:
        return dataNonValida;
    case FieldType::Time:
        return oraNonValida;
    case FieldType::Text:
    case FieldType::Boolean:
        break;
    }
    return valoreNonValido;
}

bool hasMoreDecimals(double number, int decimals)
{
    const double scaled = number * std::pow(10.0, decimals);
    return std::abs(scaled - std::round(scaled)) > 1e-7 * std::max(1.0, std::abs(scaled));
}

// Digits with at most a leading minus sign and one decimal separator: no
// exponent, no plus sign, no "nan" or "inf", which the system's number
// reading would take.
bool isPlainNumber(const QString& text, const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    const QString sign = locale.negativeSign();
    const QString digits = text.startsWith(sign) ? text.mid(sign.size()) : text;
    const qsizetype point = digits.indexOf(separator);
    const QString integer = point < 0 ? digits : digits.left(point);
    const QString decimals = point < 0 ? QString() : digits.mid(point + separator.size());
    const auto allDigits = [](const QString& part) {
        return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    return !(integer + decimals).isEmpty() && allDigits(integer) && allDigits(decimals);
}

bool isNumber(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Integer;
}

} // namespace

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void LineEdit::setFocusedBackground(const QColor& color)
{
    m_focusedBackground = color;
    if (m_inside && color.isValid())
        applyBackground(color);
}

void LineEdit::setFocusedText(const QColor& color)
{
    m_focusedText = color;
    if (m_inside && color.isValid())
        applyText(color);
}

void LineEdit::setNormalBackground(const QColor& color)
{
    if (m_inside)
        m_savedBackground = color;
    else
        applyBackground(color);
}

void LineEdit::setNormalText(const QColor& color)
{
    if (m_inside)
        m_savedText = color;
    else
        applyText(color);
}

void LineEdit::applyBackground(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, color);
    setPalette(colors);
}

void LineEdit::applyText(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void LineEdit::filterCharacter(QChar&) { }

bool LineEdit::leaving()
{
    return writePending();
}

void LineEdit::enableBinding()
{
    m_link = new FieldLink(
        this, [this] { showValue(); }, [this](Field& field) { writeOrRefuse(field); });
    connect(this, &QLineEdit::textEdited, this, &LineEdit::edited);
}

void LineEdit::bind(Table& table, const QString& fieldName)
{
    m_link->setTable(&table);
    m_link->setFieldName(fieldName);
}

void LineEdit::setDataField(const QString& fieldName)
{
    m_link->setFieldName(fieldName);
}

QString LineEdit::dataField() const
{
    return m_link->fieldName();
}

QString LineEdit::textOf(const QVariant& value) const
{
    return fieldText(m_link->fieldType(), value);
}

void LineEdit::writeTo(Field& field)
{
    field.setText(text());
}

// A refused value is reported with what the operator sees, and the operator
// is taken back to the field.
void LineEdit::writeOrRefuse(Field& field)
{
    try {
        checkAmount(field);
        writeTo(field);
    } catch (const FieldEntryError&) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        throw;
    } catch (const StorageError& error) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        if (error.kind() != StorageError::Kind::Conversion)
            throw;
        qCInfo(logCampi).noquote() << error.message();
        throw FieldEntryError(
            QString::fromUtf8(refusalText(field.type())).arg(shownCaption(), text().trimmed()), error.message());
    }
}

// An amount is written plainly, takes no more decimals than its display
// pattern shows (euro cents, whole lire) and stays within twelve digits. A
// text that is no number at all is left to the field's own conversion.
void LineEdit::checkAmount(const Field& field) const
{
    const int decimals = patternDecimals(displayPattern());
    if (field.type() != FieldType::Float || decimals < 0)
        return;
    const QString typed = text().trimmed();
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = locale.toDouble(typed, &ok);
    if (!ok)
        return;
    QString message;
    const double largest = decimals == 0 ? massimoLire : massimoEuro;
    if (!isPlainNumber(typed, locale) || !std::isfinite(number))
        message = QString::fromUtf8(importoNonValido).arg(shownCaption(), typed);
    else if (hasMoreDecimals(number, decimals))
        message = decimals == 0 ? QString::fromUtf8(senzaDecimali).arg(shownCaption(), typed)
                                : QString::fromUtf8(troppiDecimali).arg(shownCaption(), typed).arg(decimals);
    else if (std::abs(number) > largest)
        message = QString::fromUtf8(importoTroppoGrande).arg(shownCaption(), formatNumber(largest, displayPattern()));
    if (!message.isEmpty())
        throw FieldEntryError(message, message);
}

QString LineEdit::shownCaption() const
{
    return m_caption.isEmpty() && m_link ? m_link->fieldName() : m_caption;
}

bool LineEdit::writePending()
{
    if (!m_link)
        return true;
    try {
        m_link->write();
        return true;
    } catch (const StorageError& error) {
        MostraErrore(error.message());
        return false;
    }
}

void LineEdit::showValue()
{
    const Field* field = m_link->field();
    if (field && field->type() == FieldType::Text && field->size() > 0 && maxLength() == noMaximumLength)
        setMaxLength(field->size());
    const FieldType type = m_link->fieldType();
    const QVariant value = m_link->value();
    const bool asTyped = m_inside && isNumber(type) && !displayPattern().isEmpty();
    const QString shown = asTyped ? fieldText(type, value) : textOf(value);
    if (shown != text())
        setText(shown);
}

bool LineEdit::allowsChange()
{
    if (!m_link)
        return true;
    try {
        return m_link->edit();
    } catch (const StorageError& error) {
        MostraErrore(error.message());
        return false;
    }
}

void LineEdit::edited()
{
    if (!m_link->isEditing() && !allowsChange()) {
        showValue();
        return;
    }
    m_link->setModified();
}

void LineEdit::keyPressEvent(QKeyEvent* event)
{
    // Selecting the whole text and copying it change nothing: no key filter
    // (digits only, amounts) has a say on them.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar character = typedCharacter(*event);
    if (!character.isNull()) {
        typeCharacter(event, character);
        return;
    }
    if (event->key() == Qt::Key_Delete && !isReadOnly() && !allowsChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::typeCharacter(QKeyEvent* event, QChar character)
{
    QChar typed = character;
    filterCharacter(typed);
    if (m_onKeyPress)
        m_onKeyPress(typed);
    if (!typed.isNull() && m_link && changesText(typed) && !isReadOnly()
        && (!acceptedBy(m_link->fieldType(), typed) || !allowsChange()))
        typed = QChar();
    if (typed.isNull()) {
        event->accept();
        return;
    }
    if (m_charCase == CharCase::UpperCase)
        typed = typed.toUpper();
    else if (m_charCase == CharCase::LowerCase)
        typed = typed.toLower();
    if (typed == character || !typed.isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(
        event->type(), event->key(), event->modifiers(), QString(typed), event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void LineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_inside)
        return;
    m_inside = true;
    m_savedBackground = palette().color(QPalette::Base);
    m_savedText = palette().color(QPalette::Text);
    if (m_focusedBackground.isValid())
        applyBackground(m_focusedBackground);
    if (m_focusedText.isValid())
        applyText(m_focusedText);
    showAsTyped();
    if (!(m_link && m_link->isQuiet()))
        emit entered();
}

void LineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus does not leave the field.
    if (!m_inside || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_inside = false;
    applyBackground(m_savedBackground);
    applyText(m_savedText);
    if (m_link && m_link->isQuiet()) {
        showAsTyped();
        return;
    }
    if (!leaving())
        return;
    showAsTyped();
    emit exited();
}

// A number shows as typed while the field has the focus and with its display
// pattern otherwise; what the operator is typing is never replaced.
void LineEdit::showAsTyped()
{
    if (!m_link || m_link->modified() || displayPattern().isEmpty())
        return;
    const bool allSelected = hasSelectedText() && selectedText() == text();
    showValue();
    if (allSelected)
        selectAll();
}

} // namespace orvane
