#include "PostgresDriver.h"

#include "PostgresStatement.h"

#include "ServerReach.h"
#include "StorageError.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

namespace orvane {

PostgresDriver::PostgresDriver(QString alias, AliasParams params)
    : SqlDriver(std::move(alias), std::move(params))
{
}

QString PostgresDriver::schema() const
{
    const QString name = m_params.value(QStringLiteral("SCHEMA"), QStringLiteral("public"));
    return checkedIdentifier(name).toLower();
}

QString PostgresDriver::connectionKey() const
{
    return QStringLiteral("postgres:%1:%2:%3:%4:%5:%6")
        .arg(m_params.value(QStringLiteral("HOST")), m_params.value(QStringLiteral("PORT")),
            m_params.value(QStringLiteral("DATABASE")), m_params.value(QStringLiteral("USER")),
            m_params.value(QStringLiteral("SERVICE")), schema());
}

QString PostgresDriver::description() const
{
    return QStringLiteral("%1 (PostgreSQL, %2/%3, schema %4)")
        .arg(m_alias, m_params.value(QStringLiteral("HOST"), QStringLiteral("localhost")),
            m_params.value(QStringLiteral("DATABASE")), schema());
}

QSqlDatabase PostgresDriver::open(const QString& connectionName) const
{
    if (m_params.contains(QStringLiteral("PASSWORD")))
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("La password dell'alias %1 non va scritta in archivi.ini, che chiunque usi il computer può "
                           "leggere: toglierla e scriverla in ~/.pgpass o in un file di servizio (SERVICE=)")
                .arg(m_alias));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(m_params.value(QStringLiteral("HOST")));
    if (m_params.contains(QStringLiteral("PORT")))
        db.setPort(m_params.value(QStringLiteral("PORT")).toInt());
    db.setDatabaseName(m_params.value(QStringLiteral("DATABASE")));
    db.setUserName(m_params.value(QStringLiteral("USER")));
    db.setConnectOptions(connectOptions());
    if (!db.open())
        throw connectionRefused(db.lastError().text().simplified());
    return db;
}

// The client library's options: the time allowed to connect, the service,
// and the TLS mode and root certificate as the configuration gives them.
// Each value is checked or quoted, so that none can add another option.
QString PostgresDriver::connectOptions() const
{
    static const QStringList sslModes { QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full") };
    QStringList options { QStringLiteral("connect_timeout=5") };
    if (m_params.contains(QStringLiteral("SERVICE")))
        options.append(QStringLiteral("service=") + checkedIdentifier(m_params.value(QStringLiteral("SERVICE"))));
    if (m_params.contains(QStringLiteral("SSLMODE"))) {
        const QString mode = m_params.value(QStringLiteral("SSLMODE")).trimmed().toLower();
        if (!sslModes.contains(mode))
            throw StorageError(StorageError::Kind::Configuration,
                QStringLiteral("SSLMODE '%1' dell'alias %2 non valido: usare uno tra %3")
                    .arg(mode, m_alias, sslModes.join(QStringLiteral(", "))));
        options.append(QStringLiteral("sslmode=") + mode);
    }
    if (m_params.contains(QStringLiteral("SSLROOTCERT"))) {
        const QString file = m_params.value(QStringLiteral("SSLROOTCERT"));
        if (file.contains(QLatin1Char(';')))
            throw StorageError(StorageError::Kind::Configuration,
                QStringLiteral("SSLROOTCERT dell'alias %1: il nome del file non può contenere ';'").arg(m_alias));
        QString quoted = file;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        options.append(QStringLiteral("sslrootcert='%1'").arg(quoted));
    }
    return options.join(QLatin1Char(';'));
}

// "archivio.agenzia.lan:5432", or the socket folder of a local server.
QString PostgresDriver::serverName() const
{
    const QString host = m_params.value(QStringLiteral("HOST"), QStringLiteral("localhost"));
    const QString port = m_params.value(QStringLiteral("PORT"), QStringLiteral("5432"));
    return host.startsWith(QLatin1Char('/')) ? host : host + QLatin1Char(':') + port;
}

// A local server answers where its socket is; one named by a service file
// is left to the client library's words.
ServerReach PostgresDriver::reach() const
{
    if (!m_params.contains(QStringLiteral("HOST")) && m_params.contains(QStringLiteral("SERVICE")))
        return ServerReach::Answers;
    const QString host = m_params.value(QStringLiteral("HOST"), QStringLiteral("localhost"));
    const QString port = m_params.value(QStringLiteral("PORT"), QStringLiteral("5432"));
    if (!host.startsWith(QLatin1Char('/')))
        return reachServer(host, port.toInt(), 3000);
    return QFileInfo::exists(host + QStringLiteral("/.s.PGSQL.") + port) ? ServerReach::Answers : ServerReach::NoAnswer;
}

// Why the server refused the connection, in the operator's words. The
// client library words its errors in the user's language, so the network
// is asked first whether the host is known and answers; then the words
// both languages share tell a refused password from a refused certificate.
StorageError PostgresDriver::connectionRefused(const QString& detail) const
{
    const ServerReach answer = reach();
    QString reason;
    if (answer == ServerReach::UnknownHost)
        reason = QStringLiteral("Server PostgreSQL %1 sconosciuto: controllare HOST in archivi.ini").arg(serverName());
    else if (answer == ServerReach::NoAnswer)
        reason = QStringLiteral("Il server PostgreSQL %1 non risponde: controllare che sia avviato e raggiungibile e "
                                "che PORT sia giusta")
                     .arg(serverName());
    else if (detail.contains(QLatin1String("password"), Qt::CaseInsensitive))
        reason = QStringLiteral("Il server PostgreSQL %1 ha rifiutato la password dell'utente %2: controllare "
                                "~/.pgpass o il file di servizio")
                     .arg(serverName(), m_params.value(QStringLiteral("USER")));
    else if (detail.contains(QLatin1String("certific"), Qt::CaseInsensitive) || detail.contains(QLatin1String("SSL")))
        reason = QStringLiteral("Il certificato del server PostgreSQL %1 è stato rifiutato: controllare SSLROOTCERT e "
                                "che HOST sia il nome scritto nel certificato")
                     .arg(serverName());
    else
        reason = QStringLiteral("Impossibile collegarsi al server PostgreSQL %1").arg(serverName());
    return StorageError(
        StorageError::Kind::Connection, QStringLiteral("%1 (alias %2: %3)").arg(reason, m_alias, detail));
}

QSqlDatabase PostgresDriver::connect(const QString& connectionName, bool createMissing) const
{
    QSqlDatabase db = open(connectionName);
    useSchema(db, createMissing);
    return db;
}

void PostgresDriver::checkLocation(bool createMissing) const
{
    // Reaching the server is all there is to check: the schema itself is
    // made inside the transaction that creates its tables.
    const QString probe = QStringLiteral("orvane-probe-%1").arg(quintptr(this));
    try {
        QSqlDatabase db = open(probe);
        useSchema(db, createMissing);
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(probe);
        throw;
    }
    QSqlDatabase::removeDatabase(probe);
}

QString PostgresDriver::asideLocation(const QString& stamp) const
{
    return schema() + QLatin1Char('_') + QString(stamp).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QStringList PostgresDriver::setAsideSql(const QString& stamp) const
{
    return { QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schema(), checkedIdentifier(asideLocation(stamp))) };
}

QStringList PostgresDriver::createLocationSql() const
{
    return { QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema() };
}

void PostgresDriver::useSchema(QSqlDatabase& db, bool createMissing) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = :schema"));
    query.bindValue(QStringLiteral(":schema"), schema());
    if (!query.exec())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile leggere gli schemi dell'alias %1: %2")
                .arg(m_alias, query.lastError().text().simplified()));
    if (!query.next() && !createMissing)
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Lo schema %1 dell'alias %2 non esiste: crearlo con orvane-admin init")
                .arg(schema(), m_alias));
    // The server's notices ("schema ... already exists, skipping") are not
    // the suite's words: only warnings and errors reach it.
    query.prepare(QStringLiteral(
        "SELECT set_config('search_path', :schema, false), set_config('client_min_messages', 'warning', false)"));
    query.bindValue(QStringLiteral(":schema"), schema());
    if (!query.exec())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile usare lo schema %1: %2").arg(schema(), query.lastError().text().simplified()));
}

std::unique_ptr<SqlStatement> PostgresDriver::prepare(const QSqlDatabase& connection, const QString& sql) const
{
    const QVariant handle = connection.driver()->handle();
    return std::make_unique<PostgresStatement>(
        *static_cast<pg_conn* const*>(handle.constData()), connection.connectionName(), sql);
}

QString PostgresDriver::beginTransactionSql() const
{
    return QStringLiteral("BEGIN");
}

QString PostgresDriver::beginSnapshotSql() const
{
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

QString PostgresDriver::lockRowsSuffix() const
{
    return QStringLiteral(" FOR UPDATE");
}

QStringList PostgresDriver::autoIncrementCatchUpSql(const QString& table, const QString& field) const
{
    // The identity column's sequence; its column name is taken as written,
    // and unquoted identifiers are stored in lower case.
    const QString column = checkedIdentifier(field).toLower();
    return { QStringLiteral(
        "SELECT setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) FROM %1")
                 .arg(checkedIdentifier(table).toLower(), column) };
}

QString PostgresDriver::tableNamesSql() const
{
    return QStringLiteral("SELECT table_name FROM information_schema.tables "
                          "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
}

QString PostgresDriver::tableExistsSql() const
{
    return QStringLiteral("SELECT table_name FROM information_schema.tables "
                          "WHERE table_schema = current_schema() AND lower(table_name) = lower(:name)");
}

QString PostgresDriver::indexExistsSql() const
{
    return QStringLiteral("SELECT indexname FROM pg_indexes "
                          "WHERE schemaname = current_schema() AND lower(indexname) = lower(:name)");
}

QString PostgresDriver::columnNamesSql() const
{
    return QStringLiteral("SELECT column_name FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND lower(table_name) = lower(:name) "
                          "ORDER BY ordinal_position");
}

namespace {

// Text compares and sorts byte by byte, as on SQLite, whatever the collation
// of the database: lookups list rows in the same order on both engines.
QString columnType(const FieldDefinition& field)
{
    switch (field.type) {
    case FieldType::Text:
        return field.size > 0 ? QStringLiteral("varchar(%1) COLLATE \"C\"").arg(field.size)
                              : QStringLiteral("text COLLATE \"C\"");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::AutoIncrement:
        return QStringLiteral("integer generated by default as identity primary key");
    case FieldType::Float:
        return QStringLiteral("double precision");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    }
    return QStringLiteral("text");
}

} // namespace

QString PostgresDriver::columnDefinition(const FieldDefinition& field) const
{
    return field.name + QLatin1Char(' ') + columnType(field);
}

// A column without a collation of its own follows the database's: it is
// listed with width -1, so that it is changed whatever its width.
QString PostgresDriver::textColumnsSql() const
{
    return QStringLiteral("SELECT column_name, CASE WHEN collation_name = 'C' THEN "
                          "coalesce(character_maximum_length, 0) ELSE -1 END "
                          "FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND lower(table_name) = lower(:name) "
                          "AND data_type IN ('text', 'character varying')");
}

QString PostgresDriver::alterColumnSql(const QString& table, const FieldDefinition& field) const
{
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
        .arg(checkedIdentifier(table), checkedIdentifier(field.name), columnType(field));
}

QString PostgresDriver::rowIdDefinition() const
{
    return QString::fromLatin1(rowIdColumn) + QStringLiteral(" bigint generated by default as identity primary key");
}

QStringList PostgresDriver::indexSql(
    const QString& table, const QString& indexName, const QStringList& fields, bool unique) const
{
    QStringList terms;
    for (const QString& field : fields)
        terms.append(orderTerm(field, false));
    // A unique index treats blank keys as equal, so its order alone tells rows
    // apart and a walk in its order needs no row id.
    return { QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2_%3 ON %2 (%4)%5")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), table, indexName,
                     terms.join(QStringLiteral(", ")), unique ? QStringLiteral(" NULLS NOT DISTINCT") : QString()) };
}

bool PostgresDriver::uniqueOrderNeedsRowId() const
{
    return false;
}

QString PostgresDriver::orderTerm(const QString& column, bool descending) const
{
    return descending ? column + QStringLiteral(" DESC NULLS LAST") : column + QStringLiteral(" NULLS FIRST");
}

QString PostgresDriver::sameValueOperator() const
{
    return QStringLiteral(" IS NOT DISTINCT FROM ");
}

QVariant PostgresDriver::toStorage(FieldType, const QVariant& value) const
{
    return value;
}

bool PostgresDriver::isKeyViolation(const QSqlError& error) const
{
    return error.nativeErrorCode() == QLatin1String("23505");
}

bool PostgresDriver::isMissingTable(const QSqlError& error) const
{
    return error.nativeErrorCode() == QLatin1String("42P01");
}

// The database's own character type may fold only ASCII (a "C" database):
// the ICU root locale folds every letter, whatever the database.
QString PostgresDriver::lowerCaseSql(const QString& column) const
{
    return QStringLiteral("lower(%1 COLLATE \"und-x-icu\")").arg(column);
}

// The server shutting down or restarting (57P01 to 57P03), the connection
// exceptions (class 08), and the client's own report of a broken connection.
bool PostgresDriver::isConnectionLost(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    return code.startsWith(QLatin1String("57P0")) || code.startsWith(QLatin1String("08"))
        || SqlDriver::isConnectionLost(error);
}

} // namespace orvane
