#pragma once

#include "LentStatement.h"
#include "NameMap.h"
#include "SqlDriver.h"
#include "TableLayout.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVariant>

#include <memory>
#include <unordered_map>

namespace orvane {

// One open connection to the storage location of one or more aliases, with
// its driver, its prepared statements and its transaction state.
class Database {
public:
    Database(QString connectionName, std::unique_ptr<SqlDriver> driver, bool createMissing);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const SqlDriver& driver() const { return *m_driver; }
    QSqlDatabase connection() const;
    QString description() const { return m_driver->description(); }

    // A prepared statement, kept for reuse.
    SqlStatement& prepared(const QString& sql);
    // Changes whenever the kept statements are dropped: a caller holding one
    // of them prepares it again.
    quint64 statementGeneration() const { return m_statementGeneration; }
    // A statement of the caller's own.
    std::unique_ptr<SqlStatement> prepare(const QString& sql);
    // A statement lent to the caller until it lets go of it, then kept
    // (finished) for the next caller with the same text that binds values
    // of the same names (bound): a query run at every header, or for every
    // row, is prepared once. Two callers at once get two statements.
    LentStatement lend(const QString& sql, const QStringList& bound);
    // Runs a prepared statement with its values bound by name or in the
    // order of the placeholders; failures raise the storage error that
    // describes them, naming the table concerned.
    SqlStatement& run(const QString& sql, const QVariantMap& values, const QString& table = {});
    SqlStatement& run(const QString& sql, const QVariantList& values, const QString& table = {});
    // Raises the statement's error, if reading its rows failed.
    void check(const SqlStatement& statement, const QString& table = {});
    void execute(const QString& sql, const QString& table = {});
    // Raises the storage error of a failed statement. A lost connection
    // ends the transaction that was open on it.
    [[noreturn]] void fail(const QSqlError& error, const QString& table);
    // After a statement failed: when the failure was the loss of the
    // connection and no transaction was open on it, opens it again so that
    // the statement can be prepared and run once more.
    bool reconnectedAfterLoss(const QSqlError& error);

    // What the catalogue says of a table, remembered once read and forgotten
    // when this connection creates, drops or alters a table: other programs
    // never restructure a table while the suite runs.
    bool tableExists(const QString& table);
    // Whether the index is in the catalogue, read afresh each time.
    bool indexExists(const QString& index);
    QStringList columnNames(const QString& table);
    // What the table objects opened on a table make of its columns, built
    // once for each list of columns the catalogue gives.
    std::shared_ptr<const TableLayout> layout(const QString& table, const TableDefinition* definition);
    // The tables of the location, as the catalogue names them.
    QStringList tableNames();
    // Whether the table is exactly as createTable makes it
    // (SqlDriver::tableAsDefined).
    bool tableAsDefined(const TableDefinition& definition);
    void createTable(const TableDefinition& definition);
    // Brings an existing table made by an earlier version to its
    // definition: the columns it lacks are added (empty), its text columns
    // made as wide as defined and compared byte by byte. Data stays as it
    // is. Returns what was changed, one line per column.
    QStringList updateTable(const TableDefinition& definition);
    void dropTable(const QString& table);

    // Hands each row of a table, or those that meet the condition (its
    // values bound in order), to visit, in no set order, its fields in the
    // definition's order (SqlDriver::walkRows). A failure raises the storage
    // error.
    void walkRows(const TableDefinition& definition, const QString& condition, const QVariantList& values,
        const std::function<void(const StoredRow&)>& visit);
    // Copies the whole location, as the open transaction sees it, into a new
    // archive in the folder (SqlDriver::copyLocation); false, copying nothing,
    // where the engine keeps no file of its own. A failure raises the
    // storage error.
    bool copyLocation(const QString& folder);
    // After tables were dropped (SqlDriver::reclaimSpace).
    void reclaimSpace();

    // Drops the connection and opens a new one under the same name, after
    // the old one was lost; statements prepared on it are prepared again
    // (their generation changes) and a transaction it held is gone.
    void reconnect();

    bool inTransaction() const { return m_inTransaction; }
    void beginTransaction();
    // A read-only transaction that sees one state of the archive; it ends
    // with rollback().
    void beginSnapshot();
    void commit();
    void rollback();

private:
    // The width of each text column of a table, by lower-case name: 0 for
    // unbounded text, -1 for one that does not compare byte by byte; none
    // where the engine keeps no width (SQLite).
    QHash<QString, int> textColumnWidths(const QString& table);

    bool connectionLost(const QSqlError& error) const;
    void reopenIfLost();
    // Drops the kept statements: after a reconnection or a change of the
    // tables, every statement is prepared again.
    void forgetStatements();

    QString m_connectionName;
    std::unique_ptr<SqlDriver> m_driver;
    std::unordered_map<QString, std::unique_ptr<SqlStatement>> m_statements;
    quint64 m_statementGeneration = 1;
    std::shared_ptr<StatementPool> m_lendable;
    bool m_inTransaction = false;
    bool m_committing = false;
    bool m_lost = false;
    NameMap<QStringList> m_columns; // by table name
    NameMap<std::shared_ptr<const TableLayout>> m_layouts; // by table name
};

} // namespace orvane
