/*
 * Runs SQL on one named Qt connection and turns its failures into StorageError, leaving what
 * differs between engines to the driver. Statements with values go from run() through prepared(),
 * which keeps them by SQL text, while execute() sends plain text such as DDL and transaction
 * commands. A lost connection is opened again and the statement repeated only outside a
 * transaction; inside one, fail() reports the loss. Cached statements and column lists belong to
 * the current connection and catalogue, so reconnecting and changing tables discard them.
 */
#include "Database.h"

#include "ErroreDiSistema.h"
#include "StorageError.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace orvane {

Database::Database(QString connectionName, std::unique_ptr<SqlDriver> driver, bool createMissing)
    : m_connectionName(std::move(connectionName))
    , m_driver(std::move(driver))
    , m_lendable(std::make_shared<StatementPool>())
{
    m_lendable->generation = m_statementGeneration;
    try {
        m_driver->connect(m_connectionName, createMissing);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // name is unregistered here.
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
    // Statements go before the connection they were prepared on. The inner block then ends the
    // local QSqlDatabase, since Qt wants no copy of a connection in use when it is removed.
    m_statements.clear();
    m_lendable.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (m_inTransaction)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Every reference obtained from prepared() or run() is dead after this call. Raising the
// generation tells statements still on loan apart from those prepared later.
void Database::forgetStatements()
{
    m_statements.clear();
    ++m_statementGeneration;
    m_lendable->idle.clear();
    m_lendable->generation = m_statementGeneration;
}

void Database::reconnect()
{
    forgetStatements();
    m_columns.clear();
    m_inTransaction = false;
    m_lost = false;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    // Here createMissing is false whatever the constructor was given: reopening expects the
    // location to exist already.
    m_driver->connect(m_connectionName, false);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Whether the error says the connection is gone, in the driver's terms: a
// statement that fails on a sound connection is never run again.
bool Database::connectionLost(const QSqlError& error) const
{
    return m_driver->isConnectionLost(error) || !connection().isOpen();
}

// A connection found lost (a server restarted, a network cut) is opened
// again on its next use, unless a transaction was open on it: that one is
// gone, and its caller has been told.
void Database::reopenIfLost()
{
    if (!m_inTransaction && (m_lost || !connection().isOpen()))
        reconnect();
}

// True means that the caller may repeat its statement on the new connection, starting again from
// the SQL text because the old statements are gone. Inside a transaction the answer is false: the
// statements before this one were lost too, and repeating the last alone would write half of the
// work.
bool Database::reconnectedAfterLoss(const QSqlError& error)
{
    if (m_inTransaction || !connectionLost(error))
        return false;
    reconnect();
    return true;
}

SqlStatement& Database::prepared(const QString& sql)
{
    // The statements of a connection are few shapes run again and again; a
    // program that keeps making new ones (filters typed over a long day)
    // starts the cache afresh rather than let it grow without end. No
    // statement is in use between two calls, so none is dropped while read.
    constexpr size_t statementCacheLimit = 256;
    reopenIfLost();
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        if (m_statements.size() >= statementCacheLimit) {
            m_statements.clear();
            ++m_statementGeneration;
        }
        // prepare() may reconnect and so empty the cache; its result is therefore made before the
        // insertion, and the old iterator is not read again.
        found = m_statements.emplace(sql, prepare(sql)).first;
    }
    return *found->second;
}

std::unique_ptr<SqlStatement> Database::prepare(const QString& sql)
{
    reopenIfLost();
    std::unique_ptr<SqlStatement> statement = m_driver->prepare(connection(), sql);
    if (statement->error().isValid() && reconnectedAfterLoss(statement->error()))
        return prepare(sql);
    check(*statement);
    return statement;
}

// Takes a statement out of the idle pool, or prepares one, so that two borrowers never share a
// cursor, unlike callers of prepared() with the same SQL.
LentStatement Database::lend(const QString& sql, const QStringList& bound)
{
    reopenIfLost();
    // The bound names are part of the key, separated by null characters so that the lists "ab" and
    // "a", "b" stay distinct.
    QString key = sql + QChar(0) + bound.join(QChar(0));
    std::unique_ptr<SqlStatement> statement;
    if (const auto idle = m_lendable->idle.find(key); idle != m_lendable->idle.end()) {
        statement = std::move(idle->second);
        m_lendable->idle.erase(idle);
    } else {
        statement = prepare(sql);
    }
    // The generation is read after prepare(), which may have reconnected and raised it.
    return LentStatement(statement.release(), StatementReturn { m_lendable, std::move(key), m_lendable->generation });
}

// The statement returned is the cached one: running the same SQL again restarts it, so a caller
// reads its rows and calls finish() before that can happen.
SqlStatement& Database::run(const QString& sql, const QVariantMap& values, const QString& table)
{
    SqlStatement& statement = prepared(sql);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        statement.bind(value.key(), value.value());
    if (statement.exec())
        return statement;
    if (reconnectedAfterLoss(statement.error()))
        return run(sql, values, table);
    fail(statement.error(), table);
}

// Values are bound by position, counted from 0, in the order of the placeholders.
SqlStatement& Database::run(const QString& sql, const QVariantList& values, const QString& table)
{
    SqlStatement& statement = prepared(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values[i]);
    if (statement.exec())
        return statement;
    if (reconnectedAfterLoss(statement.error()))
        return run(sql, values, table);
    fail(statement.error(), table);
}

void Database::check(const SqlStatement& statement, const QString& table)
{
    if (statement.error().isValid())
        fail(statement.error(), table);
}

void Database::execute(const QString& sql, const QString& table)
{
    // The word boundary keeps the match to whole keywords: "  create table x" matches, "CREATED"
    // does not. The column lists are dropped before the statement runs, so a failure costs no more
    // than reading them again.
    static const QRegularExpression changesCatalogue(
        QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (changesCatalogue.match(sql).hasMatch())
        m_columns.clear();
    reopenIfLost();
    QSqlQuery query(connection());
    if (query.exec(sql))
        return;
    // A lost connection is opened again and the statement run once more: an
    // error that the new connection meets too is not a loss, and is reported.
    if (reconnectedAfterLoss(query.lastError())) {
        QSqlQuery again(connection());
        if (again.exec(sql))
            return;
        fail(again.lastError(), table);
    }
    fail(query.lastError(), table);
}

namespace {

// The database's own words when it gave any, without the Qt driver's generic
// ones ("Unable to fetch row"), in Italian where the system's are known.
QString errorText(const QSqlError& error)
{
    return InItaliano((error.databaseText().isEmpty() ? error.text() : error.databaseText()).simplified());
}

} // namespace

// Throws on every path, which is why run() needs no return after it. The order sets the kind
// callers act on: BulkAppend, for one, treats KeyViolation and Sql as a refused row but passes
// Connection on.
void Database::fail(const QSqlError& error, const QString& table)
{
    const QString where = table.isEmpty() ? description() : QStringLiteral("%1 (%2)").arg(table, description());
    if (m_driver->isKeyViolation(error))
        throw StorageError(StorageError::Kind::KeyViolation, QStringLiteral("Violazione di chiave: %1").arg(where));
    if (m_driver->isMissingTable(error))
        throw StorageError(StorageError::Kind::MissingTable, QStringLiteral("Tabella non trovata: %1").arg(where));
    if (connectionLost(error)) {
        // With this set, the next use outside a transaction reconnects, and a rollback() called by
        // the unwinding caller sends nothing.
        m_lost = true;
        // The server drops the transaction of a lost connection: nothing of
        // it was written, unless the loss came with its commit.
        const bool writtenNothing = m_inTransaction && !m_committing;
        m_inTransaction = false;
        if (writtenNothing)
            throw StorageError(StorageError::Kind::Connection,
                QStringLiteral("Collegamento con l'archivio interrotto: nulla è stato scritto. Ripetere l'operazione.\n"
                               "%1 (%2)")
                    .arg(where, errorText(error)));
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Collegamento all'archivio interrotto: %1 (%2)").arg(where, errorText(error)));
    }
    throw StorageError(
        StorageError::Kind::Sql, QStringLiteral("Errore dell'archivio su %1: %2").arg(where, errorText(error)));
}

bool Database::tableExists(const QString& table)
{
    // columnNames() remembers only tables with columns, so an entry is proof enough and saves a
    // query.
    if (m_columns.count(table) > 0)
        return true;
    SqlStatement& query = run(m_driver->tableExistsSql(), QVariantList { table });
    const bool found = query.next();
    query.finish();
    return found;
}

bool Database::indexExists(const QString& index)
{
    SqlStatement& query = run(m_driver->indexExistsSql(), QVariantList { index });
    const bool found = query.next();
    query.finish();
    return found;
}

QStringList Database::columnNames(const QString& table)
{
    if (auto known = m_columns.find(table); known != m_columns.end())
        return known->second;
    SqlStatement& query = run(m_driver->columnNamesSql(), QVariantList { table });
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    // next() gives false both at the end of the rows and on an error; without this check a broken
    // read would pass for a shorter list.
    check(query, table);
    query.finish();
    // An empty list is not kept: the table may be created later, and tableExists() would take the
    // entry for an existing table.
    if (!names.isEmpty())
        m_columns.emplace(table, names);
    return names;
}

std::shared_ptr<const TableLayout> Database::layout(const QString& table, const TableDefinition* definition)
{
    const QStringList columns = columnNames(table);
    std::shared_ptr<const TableLayout>& layout = m_layouts[table];
    // A layout is rebuilt when the columns or the address of the definition differ from those it
    // was built with. Callers holding the former one keep it alive through their shared pointer.
    if (!layout || layout->definition != definition || layout->builtColumns != columns)
        layout = std::make_shared<const TableLayout>(TableLayout::build(*m_driver, table, definition, columns));
    return layout;
}

QStringList Database::tableNames()
{
    SqlStatement& query = run(m_driver->tableNamesSql(), QVariantList {});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    check(query);
    query.finish();
    return names;
}

bool Database::tableAsDefined(const TableDefinition& definition)
{
    reopenIfLost();
    return m_driver->tableAsDefined(connection(), definition);
}

// The driver may give several statements and no transaction is opened here, so making them all or
// none is up to the caller.
void Database::createTable(const TableDefinition& definition)
{
    for (const QString& statement : m_driver->createTableSql(definition))
        execute(statement, definition.name);
}

QStringList Database::updateTable(const TableDefinition& definition)
{
    const QString table = checkedIdentifier(definition.name);
    QStringList present;
    for (const QString& name : columnNames(table))
        present.append(name.toLower());
    const QHash<QString, int> widths = textColumnWidths(table);
    QStringList changed;
    for (const FieldDefinition& field : definition.fields) {
        const QString column = checkedIdentifier(field.name).toLower();
        if (!present.contains(column) && field.type != FieldType::AutoIncrement) {
            execute(m_driver->addColumnSql(table, field), table);
            changed.append(QStringLiteral("aggiunta la colonna %1").arg(field.name));
            continue;
        }
        // Zero stands for a column not listed or without a width, a negative width for one not
        // compared byte by byte. For a text field of size 40, a width of 30 or -1 leads to a
        // change, while 60 or 0 leaves the column alone; columns are never narrowed.
        const int width = widths.value(column, 0);
        const bool notInByteOrder = width < 0;
        const bool narrower = width > 0 && field.size > width;
        if (field.type != FieldType::Text || !(notInByteOrder || narrower))
            continue;
        execute(m_driver->alterColumnSql(table, field), table);
        changed.append(
            QStringLiteral("colonna %1 portata a %2, confrontata byte per byte")
                .arg(field.name,
                    field.size > 0 ? QStringLiteral("%1 caratteri").arg(field.size) : QStringLiteral("testo")));
    }
    // Statements prepared before the change may still rest on the old columns.
    if (!changed.isEmpty())
        forgetStatements();
    return changed;
}

QHash<QString, int> Database::textColumnWidths(const QString& table)
{
    QHash<QString, int> widths;
    const QString sql = m_driver->textColumnsSql();
    // A driver without such a query yields no widths, so updateTable() then only adds missing
    // columns.
    if (sql.isEmpty())
        return widths;
    SqlStatement& query = run(sql, QVariantList { table });
    while (query.next())
        widths.insert(query.value(0).toString().toLower(), query.value(1).toInt());
    check(query, table);
    query.finish();
    return widths;
}

void Database::walkRows(const TableDefinition& definition, const QString& condition, const QVariantList& values,
    const std::function<void(const StoredRow&)>& visit)
{
    reopenIfLost();
    const QString where = condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + condition;
    // A failed walk is not repeated after a reconnection, since visit may already have received
    // some of the rows.
    const QSqlError error = m_driver->walkRows(connection(), definition.name, definition.fields, where, values, visit);
    if (error.isValid())
        fail(error, definition.name);
}

// False means that the driver cannot copy its location, so the caller must find another way; a
// copy that was tried and failed throws instead.
bool Database::copyLocation(const QString& folder)
{
    if (!m_driver->copiesLocation())
        return false;
    const QSqlError error = m_driver->copyLocation(connection(), folder);
    if (error.isValid())
        fail(error, QString());
    return true;
}

void Database::reclaimSpace()
{
    m_driver->reclaimSpace(connection());
}

void Database::dropTable(const QString& table)
{
    // On SQLite a statement still reading can make a DROP fail, so the cached ones are let go
    // first.
    forgetStatements();
    execute(QStringLiteral("DROP TABLE IF EXISTS ") + checkedIdentifier(table), table);
}

void Database::beginTransaction()
{
    if (m_inTransaction)
        throw StorageError(
            StorageError::Kind::State, QStringLiteral("Una transazione è già in corso su %1").arg(description()));
    execute(m_driver->beginTransactionSql());
    // Set only once the command has succeeded: until then execute() may still reopen a lost
    // connection, and a failed start leaves no transaction to undo.
    m_inTransaction = true;
}

// Shares its flag with beginTransaction(), so the two cannot overlap and either is ended by
// commit() or rollback().
void Database::beginSnapshot()
{
    if (m_inTransaction)
        throw StorageError(
            StorageError::Kind::State, QStringLiteral("Una transazione è già in corso su %1").arg(description()));
    execute(m_driver->beginSnapshotSql());
    m_inTransaction = true;
}

void Database::commit()
{
    // A commit that fails leaves the transaction open: the caller's
    // Transaction then rolls it back. One whose connection is lost may
    // have been written or not: its caller finds out.
    m_committing = true;
    try {
        // The transaction flag is still set, so a COMMIT whose connection is lost is not sent
        // again on a new one.
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        m_committing = false;
        throw;
    }
    m_committing = false;
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    m_columns.clear(); // tables created inside the transaction are gone
    if (m_lost || !connection().isOpen())
        return; // the server dropped the transaction with the connection
    execute(QStringLiteral("ROLLBACK"));
}

} // namespace orvane
