#include "PostgresDriver.h"

#include "StorageError.h"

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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(m_params.value(QStringLiteral("HOST")));
    if (m_params.contains(QStringLiteral("PORT")))
        db.setPort(m_params.value(QStringLiteral("PORT")).toInt());
    db.setDatabaseName(m_params.value(QStringLiteral("DATABASE")));
    db.setUserName(m_params.value(QStringLiteral("USER")));
    QString options = QStringLiteral("connect_timeout=5");
    if (m_params.contains(QStringLiteral("SERVICE")))
        options += QStringLiteral(";service=") + checkedIdentifier(m_params.value(QStringLiteral("SERVICE")));
    db.setConnectOptions(options);
    if (!db.open())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile collegarsi al server dell'alias %1: %2")
                .arg(description(), db.lastError().text().simplified()));
    return db;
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
    query.prepare(QStringLiteral("SELECT set_config('search_path', :schema, false)"));
    query.bindValue(QStringLiteral(":schema"), schema());
    if (!query.exec())
        throw StorageError(StorageError::Kind::Connection,
            QStringLiteral("Impossibile usare lo schema %1: %2").arg(schema(), query.lastError().text().simplified()));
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

QString PostgresDriver::columnDefinition(const FieldDefinition& field) const
{
    switch (field.type) {
    case FieldType::Text:
        return field.size > 0 ? QStringLiteral("%1 varchar(%2)").arg(field.name).arg(field.size)
                              : field.name + QStringLiteral(" text");
    case FieldType::Integer:
        return field.name + QStringLiteral(" integer");
    case FieldType::AutoIncrement:
        return field.name + QStringLiteral(" integer generated by default as identity primary key");
    case FieldType::Float:
        return field.name + QStringLiteral(" double precision");
    case FieldType::Date:
        return field.name + QStringLiteral(" date");
    case FieldType::Time:
        return field.name + QStringLiteral(" time");
    case FieldType::Boolean:
        return field.name + QStringLiteral(" boolean");
    }
    return field.name + QStringLiteral(" text");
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

// The server shutting down or restarting (57P01 to 57P03) and the
// connection exceptions (class 08).
bool PostgresDriver::isConnectionLost(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    return code.startsWith(QLatin1String("57P0")) || code.startsWith(QLatin1String("08"));
}

} // namespace orvane
