#pragma once

#include <QString>

#include <stdexcept>

namespace orvane {

// The one error of the storage layer. Its message, in Italian, says what
// failed; screens show it in the standard error box.
class StorageError : public std::runtime_error {
public:
    enum class Kind {
        UnknownAlias,
        MissingTable,
        MissingField,
        MissingIndex,
        KeyViolation,
        Conversion,
        Connection,
        State,
        Configuration,
        Sql,
        // A guarded change found the row no longer as it was read: another
        // desk changed or deleted it meanwhile.
        Conflict
    };

    StorageError(Kind kind, const QString& message);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

} // namespace orvane
