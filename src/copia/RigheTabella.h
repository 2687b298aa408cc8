#pragma once

#include "archive/TableDefinition.h"

#include <QVariant>
#include <QVector>

#include <memory>

namespace orvane {

class Database;
class SqlStatement;

// The rows of one table read one at a time, in the order they were added
// (the auto-increment field, or the hidden row id), each value as its field's
// type holds it. Only the current row is in memory, whatever the table's size.
class RigheTabella {
public:
    RigheTabella(Database& database, const TableDefinition& definizione);
    ~RigheTabella();

    // Moves to the next row; false after the last. A failed read raises the
    // storage error.
    bool prossima();
    const QVector<QVariant>& valori() const { return m_valori; }

private:
    Database& m_database;
    const TableDefinition& m_definizione;
    std::unique_ptr<SqlStatement> m_statement;
    QVector<QVariant> m_valori;
};

} // namespace orvane
