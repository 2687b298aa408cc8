#pragma once

#include "archive/StorageError.h"

namespace orvane {

// A value typed into an entry field that its bound field refused, told as
// the operator sees it: the field's caption and the text typed. The storage
// layer's own message stays with it for a log.
class FieldEntryError : public StorageError {
public:
    FieldEntryError(const QString& message, const QString& storageMessage);

    const QString& storageMessage() const { return m_storageMessage; }

private:
    QString m_storageMessage;
};

} // namespace orvane
