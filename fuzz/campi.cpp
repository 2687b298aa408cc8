// A field's conversion of typed text, for every field type: the text
// becomes a value of the field's type (text cut to its width, a finite
// number, a valid date or time) or the storage layer's conversion error.
#include "FuzzSupport.h"
#include "archive/Field.h"
#include "archive/StorageError.h"

#include <QString>

#include <cmath>

using namespace orvane;

namespace {

void checkValue(const FieldDefinition& definition, const QVariant& value)
{
    if (value.isNull())
        return;
    switch (definition.type) {
    case FieldType::Text:
        if (value.toString().size() > definition.size)
            fuzz::broken("a typed text is longer than its field");
        break;
    case FieldType::Float:
        if (!std::isfinite(value.toDouble()))
            fuzz::broken("a typed number became an infinite or undefined number");
        break;
    case FieldType::Date:
        if (!value.toDate().isValid())
            fuzz::broken("a typed date became an invalid date");
        break;
    case FieldType::Time:
        if (!value.toTime().isValid())
            fuzz::broken("a typed time became an invalid time");
        break;
    case FieldType::Integer:
    case FieldType::AutoIncrement:
    case FieldType::Boolean:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::choose_locale(data, size));
    const FieldDefinition definitions[] {
        { QStringLiteral("Polizza"), FieldType::Text, 8 },
        { QStringLiteral("Cassa"), FieldType::Integer },
        { QStringLiteral("Premio"), FieldType::Float },
        { QStringLiteral("DataAssegno"), FieldType::Date },
        { QStringLiteral("OraOperazione"), FieldType::Time },
        { QStringLiteral("Storno"), FieldType::Boolean },
    };
    for (const FieldDefinition& definition : definitions) {
        try {
            checkValue(definition, Field::convert(definition, text, QStringLiteral("Prova")));
        } catch (const StorageError&) {
            // Refused with the conversion error, as a typed value can be.
        }
    }
    return 0;
}
