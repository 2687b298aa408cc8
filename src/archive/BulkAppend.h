#pragma once

#include "TableDefinition.h"

#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace orvane {

class Database;
class StorageError;

// Appends many rows to one table in few statements: rows are gathered and
// written a batch at a time by one multi-row insert, inside the caller's
// transaction. Values are given by field position of the table's definition,
// already converted to the fields' types (Field::convert); an auto-increment
// field keeps the value given, and the table's counter is moved past it.
//
// Without a refusal handler a row the archive refuses raises its storage
// error. With one, each batch runs under a savepoint: when the archive
// refuses a batch, its rows are written one by one and each refused row (key
// violation, value the archive rejects) goes to the handler with the tag it
// was added with; the other rows are kept.
class BulkAppend {
public:
    using Refusal = std::function<void(qint64 tag, const QVector<QVariant>& values, const StorageError& error)>;

    BulkAppend(Database& database, const TableDefinition& definition);

    void setOnRefused(Refusal onRefused) { m_onRefused = std::move(onRefused); }
    void add(QVector<QVariant> values, qint64 tag = 0);
    // Writes the rows still gathered; call it before committing.
    void flush();
    // Rows written so far (refused rows excluded).
    qint64 written() const { return m_written; }

private:
    struct Pending {
        qint64 tag;
        QVector<QVariant> values;
    };

    QString insertSql(int rows) const;
    void bindAndRun(const QString& sql, const std::vector<Pending>& rows, size_t from, size_t count);
    void writeBatch();
    void writeOneByOne();
    void catchUpAutoIncrement();

    Database& m_database;
    const TableDefinition& m_definition;
    Refusal m_onRefused;
    int m_rowsPerBatch;
    std::vector<Pending> m_pending;
    qint64 m_written = 0;
    bool m_explicitAutoIncrement = false;
};

} // namespace orvane
