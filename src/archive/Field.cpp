/*
 * Converts values to a field's type on their way into a table's row, and reads them back as the
 * type the caller asks for. A Field keeps no value: reads and writes go to its Table by index.
 * Text is parsed by convertText, which picks a parser by field type, and other values are
 * converted by convert. A failed conversion throws before the row is written, so the earlier value
 * stays.
 */
#include "Field.h"

#include "ShortDate.h"
#include "StorageError.h"
#include "Table.h"

#include <QLocale>

#include <cmath>

namespace orvane {

namespace {

// Never returns, so the parsers below can end with this call instead of a return value.
[[noreturn]] void conversionError(const FieldDefinition& definition, const QVariant& value, const QString& table)
{
    throw StorageError(StorageError::Kind::Conversion,
        QStringLiteral("'%1' non è un valore valido per il campo %2 della tabella %3")
            .arg(value.toString(), definition.name, table));
}

// A typed number is read with the system's decimal separator only: a group
// separator or the other separator makes it no number, so "1.500" can never
// be read as 1500 where the separator is ",", nor "1.50" as 1.5. "nan" and
// "inf" are no number either.
QVariant textToNumber(const FieldDefinition& definition, const QString& text, const QString& table)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    if (definition.type == FieldType::Float) {
        const double number = locale.toDouble(text, &ok);
        if (ok && std::isfinite(number))
            return number;
    } else {
        // toInt also fails on a fraction or a number outside the range of int: "2147483648" raises
        // the conversion error instead of wrapping round.
        const int number = locale.toInt(text, &ok);
        if (ok)
            return number;
    }
    conversionError(definition, text, table);
}

QVariant textToDate(const FieldDefinition& definition, const QString& text, const QString& table)
{
    const QLocale locale;
    // The formats are tried in turn and the first valid date wins, so the order decides how an
    // ambiguous text is read. A text such as "2024-03-05" that fits neither of the first two is
    // read as ISO.
    QDate date = locale.toDate(text, shortDateFormat());
    if (!date.isValid())
        date = locale.toDate(text, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        conversionError(definition, text, table);
    return date;
}

QVariant textToTime(const FieldDefinition& definition, const QString& text, const QString& table)
{
    // Seconds may be left out only with colons: "9:05" gives 9:05:00, while "9.05" fits none of
    // the three formats and raises the error.
    QTime time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H.mm.ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:mm"));
    if (!time.isValid())
        conversionError(definition, text, table);
    return time;
}

QVariant textToBoolean(const FieldDefinition& definition, const QString& text, const QString& table)
{
    // Words are matched one by one because QVariant's own toBool would take "no" as true. A word
    // in neither list raises the error instead of counting as false.
    const QString lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("1") || lower == QLatin1String("si")
        || lower == QLatin1String("sì"))
        return true;
    if (lower == QLatin1String("false") || lower == QLatin1String("0") || lower == QLatin1String("no"))
        return false;
    conversionError(definition, text, table);
}

QVariant convertText(const FieldDefinition& definition, const QString& text, const QString& table)
{
    // Text is handled before the trimming below, so its blanks are kept and an empty text is
    // returned as an empty text, not as null. A size of 5 cuts "Milano" to "Milan"; a size of 0 or
    // less means no limit.
    if (definition.type == FieldType::Text)
        return definition.size > 0 ? text.left(definition.size) : text;
    // For the other types surrounding blanks mean nothing, and a text of blanks alone gives null
    // rather than a conversion error.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    switch (definition.type) {
    case FieldType::Integer:
    case FieldType::AutoIncrement:
    case FieldType::Float:
        return textToNumber(definition, trimmed, table);
    case FieldType::Date:
        return textToDate(definition, trimmed, table);
    case FieldType::Time:
        return textToTime(definition, trimmed, table);
    case FieldType::Boolean:
        return textToBoolean(definition, trimmed, table);
    case FieldType::Text:
        break;
    }
    return text;
}

// A value that already is what the field holds: it is stored as it is.
// Times are whole seconds on every engine.
bool holdsFieldValue(const FieldDefinition& definition, const QVariant& value)
{
    switch (definition.type) {
    case FieldType::Text:
        // The type is tested first because constData is untyped: the cast is valid only for a
        // QString. It reads the length without copying the text.
        return value.typeId() == QMetaType::QString
            && (definition.size <= 0 || static_cast<const QString*>(value.constData())->size() <= definition.size);
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return value.typeId() == QMetaType::Int;
    case FieldType::Float:
        return value.typeId() == QMetaType::Double;
    case FieldType::Date:
        return value.typeId() == QMetaType::QDate && static_cast<const QDate*>(value.constData())->isValid();
    // A time with milliseconds is refused here so that convert cuts them off: 10:15:30.250 is
    // stored as 10:15:30.
    case FieldType::Time:
        return value.typeId() == QMetaType::QTime && static_cast<const QTime*>(value.constData())->isValid()
            && static_cast<const QTime*>(value.constData())->msec() == 0;
    case FieldType::Boolean:
        return value.typeId() == QMetaType::Bool;
    }
    return false;
}

} // namespace

// The table is held by reference and must outlive the field.
Field::Field(Table& table, int index, FieldDefinition definition)
    : m_table(table)
    , m_index(index)
    , m_definition(std::move(definition))
{
}

// Null is settled first, so it stays null for every type and never raises an error. Strings then
// take the same path as typed text, with the locale's rules; the switch sees only values of other
// types.
QVariant Field::convert(const FieldDefinition& definition, const QVariant& value, const QString& table)
{
    if (value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QString)
        return convertText(definition, value.toString(), table);
    switch (definition.type) {
    case FieldType::Text: {
        // QVariant would write a date in ISO form; the short format matches what asString shows
        // and what textToDate tries first.
        const QString text = value.typeId() == QMetaType::QDate ? QLocale().toString(value.toDate(), shortDateFormat())
                                                                : value.toString();
        return definition.size > 0 ? text.left(definition.size) : text;
    }
    case FieldType::Integer:
    case FieldType::AutoIncrement: {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            conversionError(definition, value, table);
        return number;
    }
    case FieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            conversionError(definition, value, table);
        return number;
    }
    case FieldType::Date:
        // canConvert looks at the type alone, so the date itself is tested as well. A QDateTime
        // passes and keeps just its date.
        if (!value.canConvert<QDate>() || !value.toDate().isValid())
            conversionError(definition, value, table);
        return value.toDate();
    case FieldType::Time: {
        if (!value.canConvert<QTime>() || !value.toTime().isValid())
            conversionError(definition, value, table);
        const QTime time = value.toTime();
        return QTime(time.hour(), time.minute(), time.second());
    }
    case FieldType::Boolean:
        return value.toBool();
    }
    return value;
}

QVariant Field::value() const
{
    return m_table.fieldValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    const QVariant current = value();
    // Null gives an empty string whatever the type.
    if (current.isNull())
        return {};
    switch (type()) {
    case FieldType::Date:
        return QLocale().toString(current.toDate(), shortDateFormat());
    case FieldType::Float: {
        // Group separators are left out because textToNumber rejects them, so the text can be
        // typed back in. Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3,
        // with the locale's decimal separator.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(current.toDouble(), 'g', 15);
    }
    default:
        return current.toString();
    }
}

// Null reads as 0 here and in asFloat, as false in asBoolean, and as an invalid date or time in
// asDate and asTime; isNull tells it from a real zero or false.
int Field::asInteger() const
{
    return value().toInt();
}

double Field::asFloat() const
{
    return value().toDouble();
}

QDate Field::asDate() const
{
    return value().toDate();
}

QTime Field::asTime() const
{
    return value().toTime();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

void Field::setValue(QVariant value)
{
    // The check takes the value by reference and leaves it intact, so the other branch can still
    // convert it. A null QVariant fails the check and comes back from convert as null.
    if (holdsFieldValue(m_definition, value))
        m_table.setFieldValue(m_index, std::move(value));
    else
        m_table.setFieldValue(m_index, convert(m_definition, value, m_table.tableName()));
}

void Field::clear()
{
    m_table.setFieldValue(m_index, QVariant());
}

void Field::setText(const QString& text)
{
    m_table.applyTypedText(*this, text);
}

// Calls convertText directly instead of applyTypedText, so the table's typed-text rule is not
// consulted here as it is through setText.
void Field::assignText(const QString& text)
{
    m_table.setFieldValue(m_index, convertText(m_definition, text, m_table.tableName()));
}

} // namespace orvane
