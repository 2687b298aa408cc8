/*
 * Passes the message on as std::string and keeps the QString.
 */
#include "StorageError.h"

namespace orvane {

StorageError::StorageError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
{
}

} // namespace orvane
