#pragma once

#include "ArchiveConfiguration.h"
#include "TableDefinition.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include <functional>
#include <memory>

#include "SqlStatement.h"

namespace orvane {

class StoredRow;

// Everything that differs between the SQL engines: how to connect, how the
// types and indexes are declared, how values are stored, how errors read.
// Nothing above the storage layer writes engine-specific SQL.
class SqlDriver {
public:
    virtual ~SqlDriver() = default;

    // The driver named by an alias's DRIVER parameter; unknown names raise a
    // configuration error.
    static std::unique_ptr<SqlDriver> forAlias(const QString& alias, const AliasParams& params);

    // A key telling which aliases can share one connection.
    virtual QString connectionKey() const = 0;
    // Opens the connection. With createMissing the storage location is made
    // when it does not exist yet (administration only).
    virtual QSqlDatabase connect(const QString& connectionName, bool createMissing) const = 0;
    // Checks, creating nothing, that the storage location can be opened (or,
    // with createMissing, made); raises the storage error that says why not.
    virtual void checkLocation(bool createMissing) const = 0;
    // Statements that make a missing storage location, run in the
    // transaction that creates its tables.
    virtual QStringList createLocationSql() const;
    // Called when this alias uses a connection opened for another alias of
    // the same location.
    virtual void joinConnection(const QSqlDatabase& connection) const;
    virtual QString description() const = 0;

    // Setting the location aside, so that an empty one takes its place: it
    // keeps its name followed by the stamp. asideLocation says where it goes.
    // SQLite moves the folder on the file system (setLocationAside, with no
    // connection open on it); PostgreSQL renames the schema with the
    // statements of setAsideSql, inside the caller's transaction.
    virtual QString asideLocation(const QString& stamp) const = 0;
    virtual QStringList setAsideSql(const QString& stamp) const;
    // Moves the location aside (or, with back, from aside to its place);
    // false when it does not exist or cannot be moved.
    virtual bool setLocationAside(const QString& stamp, bool back) const;

    // Prepares a statement on the connection, on the engine's own library
    // beneath the Qt driver; a failure shows in its error().
    virtual std::unique_ptr<SqlStatement> prepare(const QSqlDatabase& connection, const QString& sql) const = 0;

    // Ends an insert so that it returns the new row's id, where the engine
    // does not hand it over by itself.
    virtual QString insertSuffix(const QString& rowIdColumn) const;
    // Statements that move an auto-increment field's counter past the
    // highest value the table holds, after rows were added with their own
    // values; none where the engine follows by itself.
    virtual QStringList autoIncrementCatchUpSql(const QString& table, const QString& field) const;

    virtual QString beginTransactionSql() const = 0;
    // Starts a read-only transaction whose statements all see one state of
    // the archive, without holding up the writers of other connections.
    virtual QString beginSnapshotSql() const = 0;
    // A statement whose rows report damage of the storage files, one row
    // "ok" when there is none; empty for an engine that keeps no such check.
    virtual QString integrityCheckSql() const;
    // Appended to a select to lock the rows read until the transaction ends.
    virtual QString lockRowsSuffix() const = 0;

    virtual QString tableNamesSql() const = 0; // rows: the name of each table of the location
    virtual QString tableExistsSql() const = 0; // one bound value: the table name
    virtual QString indexExistsSql() const = 0; // one bound value: the index name
    virtual QString columnNamesSql() const = 0; // one bound value: the table name, rows in field order
    virtual QString columnDefinition(const FieldDefinition& field) const = 0;
    // The text columns of a table (one bound value: its name), each with its
    // width: 0 when unbounded, -1 when it does not compare byte by byte, as
    // in tables made by earlier versions. Empty where text keeps neither a
    // width nor a collation of its own (SQLite).
    virtual QString textColumnsSql() const;
    // Gives an existing text column the type its definition gives.
    virtual QString alterColumnSql(const QString& table, const FieldDefinition& field) const;
    QString addColumnSql(const QString& table, const FieldDefinition& field) const;
    virtual QString rowIdDefinition() const = 0;
    // The statements that make a table as its definition says: the table,
    // then its primary key and its indexes.
    QStringList createTableSql(const TableDefinition& definition) const;
    // Whether the table is exactly as createTableSql makes it (its columns,
    // their types, its indexes), where the engine keeps the statements that
    // made its tables (SQLite); false elsewhere.
    virtual bool tableAsDefined(const QSqlDatabase& connection, const TableDefinition& definition) const;
    virtual QStringList indexSql(
        const QString& table, const QString& indexName, const QStringList& fields, bool unique) const = 0;
    // Whether rows of a unique order still need the row id to be told apart.
    virtual bool uniqueOrderNeedsRowId() const = 0;
    virtual QString orderTerm(const QString& column, bool descending) const = 0;
    // The comparison "column <op> value" that holds when both are equal or
    // both blank (NULL), spaces included.
    virtual QString sameValueOperator() const = 0;

    virtual QVariant toStorage(FieldType type, const QVariant& value) const = 0;
    virtual QVariant fromStorage(FieldType type, const QVariant& value) const;
    // A column of a statement's current row as a field of the type holds it.
    virtual QVariant readValue(const SqlStatement& statement, int column, FieldType type) const;

    // Runs "SELECT <the fields> FROM <table> <where>", the where clause's
    // values bound in order, and hands each row to visit, in no set order.
    // SQLite walks the rows inside the engine, their columns read in place;
    // elsewhere they come through a statement. Returns the failure, if any.
    virtual QSqlError walkRows(const QSqlDatabase& connection, const QString& table,
        const QList<FieldDefinition>& fields, const QString& where, const QVariantList& values,
        const std::function<void(const StoredRow&)>& visit) const;

    // Whether emptying a table that has no row still writes and commits
    // (SQLite rewrites the table's first page): the table is then looked at
    // first, which costs far less.
    virtual bool writesWhenEmptyingEmptyTable() const;

    // Whether the engine keeps a location in a file of its own that
    // copyLocation can copy whole (SQLite).
    virtual bool copiesLocation() const;
    // Copies the whole location, as the connection's open transaction sees
    // it, page by page, into a new archive of the same engine in the folder
    // (made when missing), as an alias with that PATH opens it. Returns the
    // failure, if any.
    virtual QSqlError copyLocation(const QSqlDatabase& connection, const QString& folder) const;
    // After tables were dropped: gives the room they held back to the file
    // system when it is a good part of the location's file (SQLite).
    virtual void reclaimSpace(const QSqlDatabase& connection) const;

    virtual bool isKeyViolation(const QSqlError& error) const = 0;
    virtual bool isMissingTable(const QSqlError& error) const = 0;
    // A column's text in lower case, for the whole Latin alphabet (È and è,
    // Ù and ù alike), as QString::toLower gives the typed text.
    virtual QString lowerCaseSql(const QString& column) const;
    // Whether the error says the connection to the server is gone (by
    // default, Qt's connection errors).
    virtual bool isConnectionLost(const QSqlError& error) const;

protected:
    SqlDriver(QString alias, AliasParams params);

    QString m_alias;
    AliasParams m_params;
};

// Name of the hidden column that identifies a row in a table without an
// auto-increment field.
inline constexpr const char* rowIdColumn = "orv_rid";

// The column that tells a table's rows apart in the order they were added:
// its auto-increment field, or the hidden row id.
QString rowOrderColumn(const TableDefinition& definition);

// The fields' names as the column list of a select.
QString columnList(const QList<FieldDefinition>& fields);

// Checks that a name coming from a definition or a configuration can be used
// as an SQL identifier as it stands.
QString checkedIdentifier(const QString& name);

} // namespace orvane
