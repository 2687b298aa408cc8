/*
 * Turns field values into the text shown on screen and supplies the date format and entry mask.
 * fieldText picks the conversion by field type and hands numbers with a pattern to formatNumber,
 * which rounds on a string of decimal digits rather than on the binary double. patternDecimals
 * reads patterns through the same parser, so the limit LineEdit::checkAmount enforces agrees with
 * the decimals displayed.
 */
#include "fields/FieldText.h"

#include "suite/ConvertiData.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

struct Pattern {
    bool grouping = false;
    int minimumIntegerDigits = 0;
    int minimumDecimals = 0;
    int maximumDecimals = 0;
};

// Symbols are counted, not checked for position: "#,##0.00" gives grouping, at least one integer
// digit and exactly two decimals, while "0.0#" gives one or two decimals. A "#" before the point
// sets nothing.
Pattern readPattern(const QString& pattern)
{
    Pattern read;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    read.grouping = integerPart.contains(QLatin1Char(','));
    read.minimumIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    read.minimumDecimals = int(decimalPart.count(QLatin1Char('0')));
    read.maximumDecimals = read.minimumDecimals + int(decimalPart.count(QLatin1Char('#')));
    return read;
}

// Adds one to a string of decimal digits; "999" becomes "1000".
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached when all digits were 9 or there were none: 0.5 under "#" keeps no digits and becomes
    // "1" here.
    return QLatin1Char('1') + digits;
}

QString grouped(const QString& digits, const QString& separator)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Groups are counted from the right: "1234567" gets separators before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    const Pattern format = readPattern(pattern);
    // 15 significant digits, as the number was typed or computed.
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString mantissa = scientific.left(e).remove(QLatin1Char('.'));
    // The exponent is one less than the count of integer digits: 1234.5 is 1.2345e+03, so 4. For
    // 0.05, 5e-02 gives -1: one zero stands between the point and the mantissa.
    const int integerCount = scientific.mid(e + 1).toInt() + 1;

    QString integerDigits;
    QString decimals;
    if (integerCount > 0) {
        integerDigits = mantissa.left(integerCount).leftJustified(integerCount, QLatin1Char('0'));
        decimals = mantissa.mid(integerCount);
    } else {
        decimals = QString(-integerCount, QLatin1Char('0')) + mantissa;
    }
    const bool roundUp
        = decimals.size() > format.maximumDecimals && decimals[format.maximumDecimals] >= QLatin1Char('5');
    QString kept
        = integerDigits + decimals.left(format.maximumDecimals).leftJustified(format.maximumDecimals, QLatin1Char('0'));
    // Integer digits and decimals are incremented as one string so that a carry crosses the point:
    // 999.995 at two decimals goes from "99999" to "100000", then splits from the right into
    // "1000" and "00".
    if (roundUp)
        kept = incremented(kept);
    integerDigits = kept.left(kept.size() - format.maximumDecimals);
    decimals = kept.right(format.maximumDecimals);

    while (decimals.size() > format.minimumDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // Zero loses its only integer digit here, so "#,###" shows it as empty text; a "0" in the
    // pattern puts it back.
    while (integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    if (integerDigits.size() < format.minimumIntegerDigits)
        integerDigits = integerDigits.rightJustified(format.minimumIntegerDigits, QLatin1Char('0'));

    const QLocale locale;
    QString text = format.grouping ? grouped(integerDigits, locale.groupSeparator()) : integerDigits;
    if (!decimals.isEmpty())
        text += locale.decimalPoint() + decimals;
    // Tested on the rounded digits, so that -0.001 at two decimals shows no minus sign.
    const bool anyDigit = std::any_of(kept.begin(), kept.end(), [](QChar c) { return c != QLatin1Char('0'); });
    if (value < 0 && anyDigit)
        text.prepend(locale.negativeSign());
    return text;
}

int patternDecimals(const QString& pattern)
{
    return pattern.isEmpty() ? -1 : readPattern(pattern).maximumDecimals;
}

QString dateFormat()
{
    const QString separator = SeparatoreData();
    return QStringLiteral("dd") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy");
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(dateFormat()) : QString();
}

QString dateInputMask()
{
    const QString separator = SeparatoreData();
    return QStringLiteral("99") + separator + QStringLiteral("99") + separator + QStringLiteral("9999; ");
}

QString fieldText(FieldType type, const QVariant& value, const QString& displayFormat)
{
    // Without this the conversions below would show a null number as 0.
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return displayFormat.isEmpty() ? QString::number(value.toLongLong())
                                       : formatNumber(value.toDouble(), displayFormat);
    case FieldType::Float: {
        if (!displayFormat.isEmpty())
            return formatNumber(value.toDouble(), displayFormat);
        QLocale locale;
        // LineEdit shows this form while a number is being edited, and its amount check rejects
        // group separators.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case FieldType::Date:
        return dateText(value.toDate());
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Text:
    case FieldType::Boolean:
        break;
    }
    return value.toString();
}

} // namespace orvane
