/*
 * Holds the behaviour the SQL engines share and picks the engine for an alias. forAlias turns the
 * DRIVER parameter into a concrete driver; the virtual methods here are the defaults it may
 * override, where an empty string or list means the engine has nothing to run. createTableSql and
 * walkRows build their SQL from the definition and leave types, index syntax and statement
 * preparation to the derived driver. Both put names into the SQL unquoted, so table, field and
 * index names pass through checkedIdentifier first.
 */
#include "SqlDriver.h"

#include "PostgresDriver.h"
#include "SqliteDriver.h"
#include "StorageError.h"
#include "StoredRow.h"

#include <QDate>
#include <QTime>

namespace orvane {

SqlDriver::SqlDriver(QString alias, AliasParams params)
    : m_alias(std::move(alias))
    , m_params(std::move(params))
{
}

std::unique_ptr<SqlDriver> SqlDriver::forAlias(const QString& alias, const AliasParams& params)
{
    // Case and outer spaces do not count: " sqlite " selects SQLITE. A missing parameter gives an
    // empty name, which matches neither engine and ends in the error below.
    const QString name = params.value(QStringLiteral("DRIVER")).trimmed().toUpper();
    if (name == QLatin1String("SQLITE"))
        return std::make_unique<SqliteDriver>(alias, params);
    if (name == QLatin1String("POSTGRES") || name == QLatin1String("POSTGRESQL"))
        return std::make_unique<PostgresDriver>(alias, params);
    throw StorageError(StorageError::Kind::Configuration,
        QStringLiteral("Driver '%1' sconosciuto per l'alias %2: usare SQLITE o POSTGRES").arg(name, alias));
}

QStringList SqlDriver::createLocationSql() const
{
    return {};
}

QString SqlDriver::textColumnsSql() const
{
    return {};
}

QString SqlDriver::alterColumnSql(const QString&, const FieldDefinition&) const
{
    return {};
}

QString SqlDriver::addColumnSql(const QString& table, const FieldDefinition& field) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition(field));
}

void SqlDriver::joinConnection(const QSqlDatabase&) const { }

QStringList SqlDriver::setAsideSql(const QString&) const
{
    return {};
}

bool SqlDriver::setLocationAside(const QString&, bool) const
{
    // True because there is nothing to move on the file system; false would tell the caller that
    // the move failed.
    return true;
}

QStringList SqlDriver::createTableSql(const TableDefinition& definition) const
{
    const QString table = checkedIdentifier(definition.name);
    const QString autoIncrement = definition.autoIncrementField();
    QStringList columns;
    // A table gets one row id column: its auto-increment field, or the hidden one when it has
    // none. rowOrderColumn makes the same choice, and the two must agree, or the indexes below
    // would name a column the table lacks.
    if (autoIncrement.isEmpty())
        columns.append(rowIdDefinition());
    for (const FieldDefinition& field : definition.fields) {
        checkedIdentifier(field.name);
        columns.append(columnDefinition(field));
    }
    QStringList statements { QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))) };
    const QString rowId = rowOrderColumn(definition);
    // The primary key is a unique index made after the table, not a clause inside it. In SQLite, a
    // key on codice in table clienti becomes the unique index clienti_pk.
    if (!definition.primaryKey.isEmpty())
        statements += indexSql(table, QStringLiteral("pk"), definition.primaryKey, true);
    // The row id ends each secondary index, so rows with equal fields still have a fixed order: an
    // index on data covers (data, orv_rid).
    for (const IndexDefinition& index : definition.indexes)
        statements += indexSql(table, checkedIdentifier(index.name), index.fields + QStringList { rowId }, false);
    return statements;
}

bool SqlDriver::tableAsDefined(const QSqlDatabase&, const TableDefinition&) const
{
    return false;
}

namespace {

// A row of a statement: every column through the driver's reading of it.
class StatementRow : public StoredRow {
public:
    StatementRow(const SqlDriver& driver, const SqlStatement& statement)
        : m_driver(driver)
        , m_statement(statement)
    {
    }

    // Other for every column tells the visitor that no raw value is at hand, so it has to call
    // value(); the typed reads below are mere fillers.
    Storage storage(int) const override { return Storage::Other; }
    qint64 integer(int) const override { return 0; }
    double real(int) const override { return 0; }
    QByteArrayView text(int) const override { return {}; }
    QVariant value(int column, FieldType type) const override { return m_driver.readValue(m_statement, column, type); }

private:
    const SqlDriver& m_driver;
    const SqlStatement& m_statement;
};

} // namespace

QSqlError SqlDriver::walkRows(const QSqlDatabase& connection, const QString& table,
    const QList<FieldDefinition>& fields, const QString& where, const QVariantList& values,
    const std::function<void(const StoredRow&)>& visit) const
{
    const std::unique_ptr<SqlStatement> statement = prepare(
        connection, QStringLiteral("SELECT %1 FROM %2 %3").arg(columnList(fields), checkedIdentifier(table), where));
    if (statement->error().isValid())
        return statement->error();
    // Positions start at 0 here, so the where clause's first placeholder takes values[0].
    for (int i = 0; i < values.size(); ++i)
        statement->bind(i, values[i]);
    if (!statement->exec())
        return statement->error();
    // One object serves all the rows, since it reads whatever row the statement stands on. Its
    // contents change at each next(), so visit must copy what it wants to keep.
    const StatementRow row(*this, *statement);
    while (statement->next())
        visit(row);
    // next() returns false both at the end and on failure; the error tells them apart. It is
    // copied before finish() because error() returns a reference into the statement.
    const QSqlError error = statement->error();
    statement->finish();
    return error;
}

bool SqlDriver::copiesLocation() const
{
    return false;
}

bool SqlDriver::writesWhenEmptyingEmptyTable() const
{
    return false;
}

QSqlError SqlDriver::copyLocation(const QSqlDatabase&, const QString&) const
{
    return QSqlError(QString(), QStringLiteral("Questo archivio non si copia come file"), QSqlError::StatementError);
}

void SqlDriver::reclaimSpace(const QSqlDatabase&) const { }

QString SqlDriver::integrityCheckSql() const
{
    return {};
}

QString SqlDriver::insertSuffix(const QString& rowIdColumn) const
{
    return QStringLiteral(" RETURNING ") + rowIdColumn;
}

QStringList SqlDriver::autoIncrementCatchUpSql(const QString&, const QString&) const
{
    return {};
}

QVariant SqlDriver::fromStorage(FieldType type, const QVariant& value) const
{
    // Blank stays blank: without this test a NULL integer would read as 0 and a NULL text as an
    // empty string.
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return value.toInt();
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Date:
        // An engine may hand over a real date or its ISO text, such as "2024-03-09". Text that
        // does not parse gives an invalid QDate, not an error.
        return value.typeId() == QMetaType::QDate ? value : QVariant(QDate::fromString(value.toString(), Qt::ISODate));
    case FieldType::Time:
        return value.typeId() == QMetaType::QTime ? value : QVariant(QTime::fromString(value.toString(), Qt::ISODate));
    case FieldType::Boolean:
        return value.toBool();
    }
    return value;
}

QVariant SqlDriver::readValue(const SqlStatement& statement, int column, FieldType type) const
{
    // fromStorage is virtual, so a driver that overrides only the conversion changes this reading
    // too.
    return fromStorage(type, statement.value(column));
}

QString columnList(const QList<FieldDefinition>& fields)
{
    QStringList columns;
    // The order of the fields fixes the column numbers a StoredRow is read with: the first field
    // is column 0.
    for (const FieldDefinition& field : fields)
        columns.append(checkedIdentifier(field.name));
    return columns.join(QStringLiteral(", "));
}

QString rowOrderColumn(const TableDefinition& definition)
{
    const QString autoIncrement = definition.autoIncrementField();
    return autoIncrement.isEmpty() ? QString::fromLatin1(rowIdColumn) : autoIncrement;
}

namespace {

// A letter or underscore, then up to 62 letters, digits or underscores.
bool isIdentifier(const QString& name)
{
    // PostgreSQL cuts identifiers at 63 bytes, and with ASCII letters only, characters and bytes
    // count the same.
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Plain ASCII ranges, because QChar's own letter test would also accept "è". So "a1" and
        // "_x" pass, while "1a" and "a-b" do not.
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

} // namespace

QString checkedIdentifier(const QString& name)
{
    if (!isIdentifier(name))
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("'%1' non è un nome valido di tabella, campo o schema").arg(name));
    return name;
}

bool SqlDriver::isConnectionLost(const QSqlError& error) const
{
    return error.type() == QSqlError::ConnectionError;
}

QString SqlDriver::lowerCaseSql(const QString& column) const
{
    // On an SQLite connection this calls the lower() that SqliteDriver registers in place of the
    // built-in one, which folds ASCII letters only.
    return QStringLiteral("lower(%1)").arg(column);
}

} // namespace orvane
