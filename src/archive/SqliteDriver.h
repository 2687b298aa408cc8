#pragma once

#include "SqlDriver.h"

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
    // Both ways need the same stamp, since it alone names the folder set aside.
    bool setLocationAside(const QString& stamp, bool back) const override;
    std::unique_ptr<SqlStatement> prepare(const QSqlDatabase& connection, const QString& sql) const override;
    QString beginTransactionSql() const override;
    QString beginSnapshotSql() const override;
    QString integrityCheckSql() const override;
    // Empty because BEGIN IMMEDIATE already keeps every other writer out of the whole file.
    QString lockRowsSuffix() const override;
    QString tableExistsSql() const override;
    QString indexExistsSql() const override;
    QString columnNamesSql() const override;
    QString columnDefinition(const FieldDefinition& field) const override;
    QString rowIdDefinition() const override;
    QStringList indexSql(
        const QString& table, const QString& indexName, const QStringList& fields, bool unique) const override;
    bool uniqueOrderNeedsRowId() const override;
    QString orderTerm(const QString& column, bool descending) const override;
    QString sameValueOperator() const override;
    QVariant toStorage(FieldType type, const QVariant& value) const override;
    QVariant fromStorage(FieldType type, const QVariant& value) const override;
    // The statement must come from this driver's prepare(): it is cast to SqliteStatement without
    // a check.
    QVariant readValue(const SqlStatement& statement, int column, FieldType type) const override;
    QString insertSuffix(const QString& rowIdColumn) const override;
    bool isKeyViolation(const QSqlError& error) const override;
    bool isMissingTable(const QSqlError& error) const override;
    bool isConnectionLost(const QSqlError& error) const override;

private:
    QString folder() const;
    QString databaseFile() const;
    void useDurability(const QSqlDatabase& connection) const;
    void useUnicodeLower(const QSqlDatabase& connection) const;
};

} // namespace orvane
