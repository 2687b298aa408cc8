/*
 * Runs a call and describes the first difference from the expected storage error, checking the
 * kind before the words in their given order.
 */
#include "StorageErrors.h"

namespace orvane::test {

QString storageErrorMismatch(const std::function<void()>& call, StorageError::Kind kind, const QStringList& words)
{
    try {
        call();
    } catch (const StorageError& error) {
        if (error.kind() != kind)
            return QStringLiteral("errore di tipo %1 invece di %2: %3")
                .arg(int(error.kind()))
                .arg(int(kind))
                .arg(error.message());
        for (const QString& word : words) {
            if (!error.message().contains(word))
                return QStringLiteral("manca '%1' nel messaggio: %2").arg(word, error.message());
        }
        return {};
    }
    // Reached when the call returns normally; an exception of another type passes through to the
    // caller.
    return QStringLiteral("nessun errore dell'archivio");
}

} // namespace orvane::test
