/*
 * Gives StorageError the operator's message, as a Conversion error, and keeps the storage text
 * beside it.
 */
#include "fields/FieldEntryError.h"

namespace orvane {

FieldEntryError::FieldEntryError(const QString& message, const QString& storageMessage)
    : StorageError(Kind::Conversion, message)
    , m_storageMessage(storageMessage)
{
}

} // namespace orvane
