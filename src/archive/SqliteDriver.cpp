#include "SqliteDriver.h"

#include "Aliases.h"
#include "ErroreDiSistema.h"
#include "FileSystemCheck.h"
#include "SqliteStatement.h"
#include "SqliteText.h"
#include "StorageError.h"
#include "StoredRow.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTime>

#include <sqlite3.h>

#include <exception>

namespace orvane {

SqliteDriver::SqliteDriver(QString alias, AliasParams params)
    : SqlDriver(std::move(alias), std::move(params))
{
}

QString SqliteDriver::folder() const
{
    return m_params.value(QStringLiteral("PATH"));
}

namespace {

QString archiveFile(const QString& folder)
{
    return QDir(folder).absoluteFilePath(QStringLiteral("tabelle.sqlite"));
}

} // namespace

QString SqliteDriver::databaseFile() const
{
    return archiveFile(folder());
}

QString SqliteDriver::connectionKey() const
{
    return QStringLiteral("sqlite:") + QDir::cleanPath(databaseFile());
}

QString SqliteDriver::description() const
{
    return QStringLiteral("%1 (SQLite, %2)").arg(m_alias, folder());
}

QString SqliteDriver::asideLocation(const QString& stamp) const
{
    return QDir::cleanPath(QDir(folder()).absolutePath()) + QLatin1Char('-') + stamp;
}

// Putting a folder back first removes the archive made in its place, when
// the folder holds nothing else.
bool SqliteDriver::setLocationAside(const QString& stamp, bool back) const
{
    const QString place = QDir::cleanPath(QDir(folder()).absolutePath());
    const QString aside = asideLocation(stamp);
    if (!back)
        return !QFileInfo::exists(aside) && QDir().rename(place, aside);
    if (QFileInfo::exists(place)) {
        for (const char* suffix : { "", "-wal", "-shm", "-journal" })
            QFile::remove(databaseFile() + QLatin1String(suffix));
        if (!QDir().rmdir(place))
            return false;
    }
    return QDir().rename(aside, place);
}

namespace {

const QString networkFolderMessage = QStringLiteral(
    "La cartella %1 dell'alias %2 è su un disco di rete, dove un archivio SQLite si guasta: tenerla su un disco di "
    "questo computer. Più casse condividono un archivio attraverso PostgreSQL (DRIVER=POSTGRES)");

constexpr qint64 walSizeLimit = 8 * 1024 * 1024;

// The folder itself, or the nearest of its parents that exists.
QString nearestExisting(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    while (!info.exists() && !info.isRoot())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

} // namespace

void SqliteDriver::checkLocation(bool createMissing) const
{
    if (folder().isEmpty())
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("L'alias %1 non indica la cartella (PATH) dell'archivio").arg(m_alias));
    const bool folderExists = QFileInfo(folder()).isDir();
    if (!folderExists && !createMissing)
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("La cartella %1 dell'alias %2 non esiste").arg(folder(), m_alias));
    const QFileInfo existing(nearestExisting(folder()));
    if (FileSystemCheck::isNetwork(existing.absoluteFilePath()))
        throw StorageError(StorageError::Kind::Configuration, networkFolderMessage.arg(folder(), m_alias));
    if (!folderExists && (!existing.isDir() || !existing.isWritable()))
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile creare la cartella %1 dell'alias %2").arg(folder(), m_alias));
    if (QFileInfo::exists(databaseFile()))
        return;
    if (!createMissing)
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("L'archivio dell'alias %1 non esiste in %2: crearlo con orvane-admin init")
                .arg(m_alias, folder()));
    if (!existing.isWritable())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile creare l'archivio dell'alias %1 in %2: la cartella non è scrivibile")
                .arg(m_alias, folder()));
}

namespace {

// SQLite's own words when there are any, without the driver's generic ones.
QString testoErrore(const QSqlError& errore)
{
    const QString testo = errore.databaseText().isEmpty() ? errore.text() : errore.databaseText();
    return testo.simplified();
}

} // namespace

QSqlDatabase SqliteDriver::connect(const QString& connectionName, bool createMissing) const
{
    checkLocation(createMissing);
    if (!QFileInfo(folder()).isDir() && !QDir().mkpath(folder()))
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile creare la cartella %1 dell'alias %2").arg(folder(), m_alias));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(databaseFile());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile aprire l'archivio dell'alias %1 (%2): %3")
                .arg(m_alias, databaseFile(), InItaliano(testoErrore(db.lastError()))));
    // Before any statement runs: SQLite defines no function while one is active.
    useUnicodeLower(db);
    useRowWalk(db);
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The automatic checkpoint (every 1000 pages) lets the write-ahead log be
    // reused from its start, but the file keeps the size of the largest
    // transaction ever written (an import, the demo archive) while any program
    // stays open; above this size it is cut back each time it is reused.
    pragma.exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(walSizeLimit));
    useDurability(db);
    return db;
}

namespace {

sqlite3* nativeHandle(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

// SQLite's own lower() folds ASCII letters only.
void unicodeLower(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray lower = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0])).toLower().toUtf8();
    sqlite3_result_text(context, lower.constData(), int(lower.size()), SQLITE_TRANSIENT);
}

} // namespace

// lower() of this connection folds every letter, as the typed text is folded.
void SqliteDriver::useUnicodeLower(const QSqlDatabase& connection) const
{
    if (sqlite3* native = nativeHandle(connection))
        sqlite3_create_function_v2(
            native, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &unicodeLower, nullptr, nullptr, nullptr);
}

void SqliteDriver::joinConnection(const QSqlDatabase& connection) const
{
    useDurability(connection);
}

// A registration the operator saw booked must survive a power cut, so the
// shared archive's commits wait for the disk. The workstation's work tables
// hold only what is being entered and keep the cheaper setting; a location
// shared by both takes the safe one.
void SqliteDriver::useDurability(const QSqlDatabase& connection) const
{
    if (m_alias.compare(aliasTelmarLocale, Qt::CaseInsensitive) != 0)
        QSqlQuery(connection).exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

std::unique_ptr<SqlStatement> SqliteDriver::prepare(const QSqlDatabase& connection, const QString& sql) const
{
    return std::make_unique<SqliteStatement>(nativeHandle(connection), sql);
}

QString SqliteDriver::beginTransactionSql() const
{
    // Takes the write lock at once, so that what is read inside the
    // transaction cannot be changed by another writer before the commit.
    return QStringLiteral("BEGIN IMMEDIATE");
}

// In write-ahead-log mode the first read fixes the state the transaction
// sees until it ends; writers go on meanwhile.
QString SqliteDriver::beginSnapshotSql() const
{
    return QStringLiteral("BEGIN DEFERRED");
}

QString SqliteDriver::integrityCheckSql() const
{
    return QStringLiteral("PRAGMA integrity_check");
}

QString SqliteDriver::lockRowsSuffix() const
{
    return {};
}

QString SqliteDriver::tableNamesSql() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
}

QString SqliteDriver::tableExistsSql() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:name)");
}

QString SqliteDriver::indexExistsSql() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(:name)");
}

QString SqliteDriver::columnNamesSql() const
{
    return QStringLiteral("SELECT name FROM pragma_table_info(:name) ORDER BY cid");
}

QString SqliteDriver::columnDefinition(const FieldDefinition& field) const
{
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return field.name + QStringLiteral(" INTEGER");
    case FieldType::AutoIncrement:
        return field.name + QStringLiteral(" INTEGER PRIMARY KEY");
    case FieldType::Float:
        return field.name + QStringLiteral(" REAL");
    case FieldType::Text:
    case FieldType::Date:
    case FieldType::Time:
        break;
    }
    return field.name + QStringLiteral(" TEXT");
}

QString SqliteDriver::rowIdDefinition() const
{
    return QString::fromLatin1(rowIdColumn) + QStringLiteral(" INTEGER PRIMARY KEY");
}

namespace {

// The statements that made a table and its indexes, as SQLite keeps them.
QStringList catalogue(sqlite3* connection, const QString& table)
{
    QStringList statements;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(connection,
        "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master WHERE lower(tbl_name) = "
        "lower(?1) ORDER BY type, name",
        -1, &query, nullptr);
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW)
        statements.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))));
    sqlite3_finalize(query);
    return statements;
}

} // namespace

// The table is compared with one made from its definition in a database of
// its own, in memory.
bool SqliteDriver::tableAsDefined(const QSqlDatabase& connection, const TableDefinition& definition) const
{
    const QStringList present = catalogue(nativeHandle(connection), definition.name);
    if (present.isEmpty())
        return false;
    sqlite3* reference = nullptr;
    sqlite3_open_v2(":memory:", &reference, SQLITE_OPEN_READWRITE, nullptr);
    for (const QString& statement : createTableSql(definition))
        sqlite3_exec(reference, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    const QStringList defined = catalogue(reference, definition.name);
    sqlite3_close(reference);
    return present == defined;
}

QStringList SqliteDriver::indexSql(
    const QString& table, const QString& indexName, const QStringList& fields, bool unique) const
{
    return { QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2_%3 ON %2 (%4)")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), table, indexName,
                     fields.join(QStringLiteral(", "))) };
}

bool SqliteDriver::uniqueOrderNeedsRowId() const
{
    // Every SQLite index ends with the row id, so ordering by it costs nothing.
    return true;
}

QString SqliteDriver::orderTerm(const QString& column, bool descending) const
{
    return descending ? column + QStringLiteral(" DESC") : column;
}

QString SqliteDriver::sameValueOperator() const
{
    return QStringLiteral(" IS ");
}

namespace {

QDate fromIsoDate(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return dateFromIsoText(bytes.constData(), int(bytes.size()));
}

} // namespace

QVariant SqliteDriver::fromStorage(FieldType type, const QVariant& value) const
{
    if (type == FieldType::Date && value.typeId() == QMetaType::QString)
        return fromIsoDate(value.toString());
    return SqlDriver::fromStorage(type, value);
}

// Dates and times are bound as the statement writes them (ISO text), so
// they are handed over as they are, converted once.
QVariant SqliteDriver::toStorage(FieldType type, const QVariant& value) const
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Date:
        return value.typeId() == QMetaType::QDate ? value : QVariant(value.toDate());
    case FieldType::Time:
        return value.typeId() == QMetaType::QTime ? value : QVariant(value.toTime());
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant SqliteDriver::readValue(const SqlStatement& statement, int column, FieldType type) const
{
    return readStoredValue(sqlite3_column_value(static_cast<const SqliteStatement&>(statement).handle(), column), type);
}

// The common pairs of field type and stored value skip the intermediate Qt
// value.
QVariant SqliteDriver::readStoredValue(sqlite3_value* value, FieldType type) const
{
    const int stored = sqlite3_value_type(value);
    if (stored == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::Text:
        if (stored == SQLITE_TEXT)
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        break;
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        if (stored == SQLITE_INTEGER)
            return int(sqlite3_value_int64(value));
        break;
    case FieldType::Float:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return sqlite3_value_double(value);
        break;
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER)
            return sqlite3_value_int64(value) != 0;
        break;
    case FieldType::Date:
        if (stored == SQLITE_TEXT)
            return dateFromIsoText(
                reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        break;
    case FieldType::Time:
        break;
    }
    return fromStorage(type, storedValue(value));
}

namespace {

constexpr char rowWalkFunction[] = "orv_walk";

// A walk of rows in progress: the aggregate orv_walk receives it as its first
// argument, a bound pointer, and the row's columns after it.
struct RowWalk {
    const SqliteDriver& driver;
    const std::function<void(const StoredRow&)>& visit;
    std::exception_ptr failure; // raised by visit, carried past SQLite's own frames
};

class SqliteStoredRow : public StoredRow {
public:
    SqliteStoredRow(const SqliteDriver& driver, sqlite3_value** values)
        : m_driver(driver)
        , m_values(values)
    {
    }

    Storage storage(int column) const override
    {
        switch (sqlite3_value_type(m_values[column])) {
        case SQLITE_NULL:
            return Storage::Null;
        case SQLITE_INTEGER:
            return Storage::Integer;
        case SQLITE_FLOAT:
            return Storage::Float;
        case SQLITE_TEXT:
            return Storage::Text;
        default:
            return Storage::Other;
        }
    }
    qint64 integer(int column) const override { return sqlite3_value_int64(m_values[column]); }
    double real(int column) const override { return sqlite3_value_double(m_values[column]); }
    QByteArrayView text(int column) const override
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(m_values[column]));
        return QByteArrayView(bytes, sqlite3_value_bytes(m_values[column]));
    }
    QVariant value(int column, FieldType type) const override
    {
        return m_driver.readStoredValue(m_values[column], type);
    }

private:
    const SqliteDriver& m_driver;
    sqlite3_value** m_values;
};

void walkRow(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    auto* walk = static_cast<RowWalk*>(sqlite3_value_pointer(arguments[0], rowWalkFunction));
    if (!walk || count < 1) {
        sqlite3_result_error(context, "orv_walk senza la sua lettura", -1);
        return;
    }
    try {
        walk->visit(SqliteStoredRow(walk->driver, arguments + 1));
    } catch (...) {
        walk->failure = std::current_exception();
        sqlite3_result_error(context, "lettura interrotta", -1);
    }
}

void endWalk(sqlite3_context* context)
{
    sqlite3_result_null(context);
}

} // namespace

// The rows a walk reads never leave the engine as a result row: each goes
// from the table's page straight to the visit, the aggregate's step.
void SqliteDriver::useRowWalk(const QSqlDatabase& connection) const
{
    if (sqlite3* native = nativeHandle(connection))
        sqlite3_create_function_v2(
            native, rowWalkFunction, -1, SQLITE_UTF8, nullptr, nullptr, &walkRow, &endWalk, nullptr);
}

QSqlError SqliteDriver::walkRows(const QSqlDatabase& connection, const QString& table,
    const QList<FieldDefinition>& fields, const QString& where, const QVariantList& values,
    const std::function<void(const StoredRow&)>& visit) const
{
    SqliteStatement statement(nativeHandle(connection),
        QStringLiteral("SELECT %1(?1, %2) FROM %3 %4")
            .arg(QLatin1String(rowWalkFunction), columnList(fields), checkedIdentifier(table), where));
    if (statement.error().isValid())
        return statement.error();
    RowWalk walk { *this, visit, {} };
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    sqlite3_bind_pointer(statement.handle(), 1, &walk, rowWalkFunction, nullptr);
    statement.exec();
    statement.finish();
    if (walk.failure)
        std::rethrow_exception(walk.failure);
    return statement.error();
}

bool SqliteDriver::copiesLocation() const
{
    return true;
}

bool SqliteDriver::writesWhenEmptyingEmptyTable() const
{
    return true;
}

namespace {

QSqlError sqliteError(sqlite3* connection)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
        QString::number(sqlite3_extended_errcode(connection)));
}

} // namespace

// An SQLite archive of its own in the folder, as an alias with that PATH
// opens it. The transaction's state is fixed by its first read: when none
// came before, the copy is that read, and the statements after it see what
// it copied.
QSqlError SqliteDriver::copyLocation(const QSqlDatabase& connection, const QString& folder) const
{
    sqlite3* source = nativeHandle(connection);
    if (sqlite3_exec(source, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(source);
    if (!QDir().mkpath(folder))
        return QSqlError(
            QString(), QStringLiteral("Impossibile creare la cartella %1").arg(folder), QSqlError::StatementError);
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archiveFile(folder)).constData(), &target,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QSqlError error = sqliteError(target);
        sqlite3_close(target);
        return error;
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    const QSqlError error = sqlite3_errcode(target) == SQLITE_OK ? QSqlError() : sqliteError(target);
    sqlite3_close(target);
    return error;
}

void SqliteDriver::reclaimSpace(const QSqlDatabase& connection) const
{
    QSqlQuery pages(connection);
    if (!pages.exec(QStringLiteral("SELECT freelist_count, page_count FROM pragma_freelist_count, pragma_page_count"))
        || !pages.next())
        return;
    const qint64 free = pages.value(0).toLongLong();
    const qint64 all = pages.value(1).toLongLong();
    pages.finish();
    if (free * 4 > all)
        QSqlQuery(connection).exec(QStringLiteral("VACUUM"));
}

QString SqliteDriver::insertSuffix(const QString&) const
{
    return {};
}

bool SqliteDriver::isKeyViolation(const QSqlError& error) const
{
    return error.databaseText().contains(QLatin1String("UNIQUE constraint failed"))
        || error.databaseText().contains(QLatin1String("PRIMARY KEY"));
}

// A file has no connection to lose: Qt's driver names a failed row fetch (a
// file that is no archive, a damaged one) a connection error all the same.
bool SqliteDriver::isConnectionLost(const QSqlError&) const
{
    return false;
}

bool SqliteDriver::isMissingTable(const QSqlError& error) const
{
    return error.databaseText().contains(QLatin1String("no such table"));
}

} // namespace orvane
