// The amount fields of the financial dialogs: every character of the input
// is typed through the key filter into an empty field (Backspace takes the
// last one back), then the field's text is converted as a typed number.
// The text holds only digits, at most one minus sign and one decimal
// separator; its conversion gives a finite number or the storage layer's
// conversion error, nothing else.
#include "FuzzSupport.h"
#include "archive/Field.h"
#include "archive/StorageError.h"
#include "finance/FiltroImporto.h"

#include <QString>

#include <cmath>

using namespace orvane;

namespace {

QString typed(const QString& keys)
{
    QString text;
    for (QChar key : keys) {
        FiltroImporto(text, key);
        if (key.isNull() || key == QLatin1Char('\r'))
            continue;
        if (key == QLatin1Char('\b'))
            text.chop(1);
        else
            text.append(key);
    }
    return text;
}

void checkText(const QString& text)
{
    const QChar decimal = QLocale().decimalPoint().front();
    int minus = 0;
    int separators = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('-'))
            ++minus;
        else if (c == decimal)
            ++separators;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            fuzz::broken("the amount filter let through a character that is no part of an amount");
    }
    if (minus > 1 || separators > 1)
        fuzz::broken("the amount filter let through a second minus sign or decimal separator");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = typed(QString::fromUtf8(fuzz::choose_locale(data, size)));
    checkText(text);
    const FieldDefinition importo { QStringLiteral("ImportoEuro"), FieldType::Float };
    try {
        const QVariant number = Field::convert(importo, text, QStringLiteral("AssegniTmp"));
        if (!number.isNull() && !std::isfinite(number.toDouble()))
            fuzz::broken("a typed amount became an infinite or undefined number");
    } catch (const StorageError&) {
        // A text that is no number is refused with the conversion error.
    }
    return 0;
}
