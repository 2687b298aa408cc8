/*
 * Declares PostgreSQL's side of the SqlDriver interface: opening connections, preparing
 * statements, supplying engine-specific SQL text and classifying errors. Session obtains a driver
 * for an alias, asks for its connection key, then either hands the driver to a new Database or
 * joins it to a connection already held under that key. Apart from the constructor, the public
 * methods are overrides, so their signatures must follow SqlDriver.
 */
#pragma once

#include "ServerReach.h"
#include "SqlDriver.h"
#include "StorageError.h"

namespace orvane {

// PostgreSQL: an alias is a schema of a database. Credentials come from
// libpq's password or service file, never from the configuration.
class PostgresDriver : public SqlDriver {
public:
    PostgresDriver(QString alias, AliasParams params);

    // Session::database looks connections up by this key: aliases whose drivers return equal keys
    // share one Database, so whatever must keep two aliases on separate connections has to show in
    // it.
    QString connectionKey() const override;
    QSqlDatabase connect(const QString& connectionName, bool createMissing) const override;
    std::unique_ptr<SqlStatement> prepare(const QSqlDatabase& connection, const QString& sql) const override;
    void checkLocation(bool createMissing) const override;
    QStringList createLocationSql() const override;
    QString description() const override;
    QString asideLocation(const QString& stamp) const override;
    QStringList setAsideSql(const QString& stamp) const override;
    QString beginTransactionSql() const override;
    QString beginSnapshotSql() const override;
    QString lockRowsSuffix() const override;
    QStringList autoIncrementCatchUpSql(const QString& table, const QString& field) const override;
    QString tableNamesSql() const override;
    QString tableExistsSql() const override;
    QString indexExistsSql() const override;
    QString columnNamesSql() const override;
    QString columnDefinition(const FieldDefinition& field) const override;
    QString textColumnsSql() const override;
    QString alterColumnSql(const QString& table, const FieldDefinition& field) const override;
    QString rowIdDefinition() const override;
    QStringList indexSql(
        const QString& table, const QString& indexName, const QStringList& fields, bool unique) const override;
    bool uniqueOrderNeedsRowId() const override;
    QString orderTerm(const QString& column, bool descending) const override;
    QString sameValueOperator() const override;
    QVariant toStorage(FieldType type, const QVariant& value) const override;
    // Errors recorded by PostgresStatement carry the SQLSTATE as their native error code and leave
    // the driver text empty.
    bool isKeyViolation(const QSqlError& error) const override;
    bool isMissingTable(const QSqlError& error) const override;
    // PostgresStatement marks a failure as ConnectionError when libpq reports the connection bad
    // afterwards.
    bool isConnectionLost(const QSqlError& error) const override;
    QString lowerCaseSql(const QString& column) const override;

private:
    QString schema() const;
    QSqlDatabase open(const QString& connectionName) const;
    QString connectOptions() const;
    QString serverName() const;
    ServerReach reach() const;
    StorageError connectionRefused(const QString& detail) const;
    void useSchema(QSqlDatabase& db, bool createMissing) const;
};

} // namespace orvane
