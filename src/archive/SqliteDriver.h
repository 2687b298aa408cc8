/*
 * Declares the SQLite answers to what SqlDriver asks of an engine: where the database lies and how
 * it is opened, the SQL texts that differ by engine, the conversion of values and the reading of
 * errors. Connections come in as arguments and the class declares no fields of its own. Every
 * method after the constructor is const.
 */
#pragma once

#include "SqlDriver.h"

// Declared outside the namespace, since inside it this would name a different type from the
// engine's own.
struct sqlite3_value;

namespace orvane {

// SQLite: an alias is a folder holding one database file, tabelle.sqlite.
class SqliteDriver : public SqlDriver {
public:
    SqliteDriver(QString alias, AliasParams params);

    QString connectionKey() const override;
    QSqlDatabase connect(const QString& connectionName, bool createMissing) const override;
    void checkLocation(bool createMissing) const override;
    void joinConnection(const QSqlDatabase& connection) const override;
    QString description() const override;
    QString asideLocation(const QString& stamp) const override;
    bool setLocationAside(const QString& stamp, bool back) const override;
    // The caller owns the statement. A SqliteStatement keeps only a raw pointer to the connection,
    // so it must be destroyed before the connection closes.
    std::unique_ptr<SqlStatement> prepare(const QSqlDatabase& connection, const QString& sql) const override;
    QString beginTransactionSql() const override;
    QString beginSnapshotSql() const override;
    QString integrityCheckSql() const override;
    QString lockRowsSuffix() const override;
    QString tableNamesSql() const override;
    QString tableExistsSql() const override;
    QString indexExistsSql() const override;
    QString columnNamesSql() const override;
    QString columnDefinition(const FieldDefinition& field) const override;
    QString rowIdDefinition() const override;
    bool tableAsDefined(const QSqlDatabase& connection, const TableDefinition& definition) const override;
    QStringList indexSql(
        const QString& table, const QString& indexName, const QStringList& fields, bool unique) const override;
    bool uniqueOrderNeedsRowId() const override;
    QString orderTerm(const QString& column, bool descending) const override;
    // In SQLite a comparison with = yields NULL when either side is NULL, while IS finds two NULLs
    // equal.
    QString sameValueOperator() const override;
    QVariant toStorage(FieldType type, const QVariant& value) const override;
    QVariant fromStorage(FieldType type, const QVariant& value) const override;
    QVariant readValue(const SqlStatement& statement, int column, FieldType type) const override;
    // A stored value read into the field's type, as readValue reads a column.
    QVariant readStoredValue(sqlite3_value* value, FieldType type) const;
    // What a StoredRow gives is valid only until the next row, so visit must copy whatever it
    // keeps.
    QSqlError walkRows(const QSqlDatabase& connection, const QString& table, const QList<FieldDefinition>& fields,
        const QString& where, const QVariantList& values,
        const std::function<void(const StoredRow&)>& visit) const override;
    bool copiesLocation() const override;
    bool writesWhenEmptyingEmptyTable() const override;
    QSqlError copyLocation(const QSqlDatabase& connection, const QString& folder) const override;
    void reclaimSpace(const QSqlDatabase& connection) const override;
    QString insertSuffix(const QString& rowIdColumn) const override;
    // SqliteStatement reports extended result codes as decimal text: a unique index gives 2067 and
    // a primary key 1555, both with 19, the plain constraint code, in their low byte.
    bool isKeyViolation(const QSqlError& error) const override;
    // SQLite has no result code of its own for a missing table: it gives the general code 1, and
    // only the message tells the case.
    bool isMissingTable(const QSqlError& error) const override;
    bool isConnectionLost(const QSqlError& error) const override;

private:
    QString folder() const;
    QString databaseFile() const;
    void useDurability(const QSqlDatabase& connection) const;
    void useUnicodeLower(const QSqlDatabase& connection) const;
    void useRowWalk(const QSqlDatabase& connection) const;
};

} // namespace orvane
