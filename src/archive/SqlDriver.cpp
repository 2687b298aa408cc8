#include "SqlDriver.h"

#include "PostgresDriver.h"
#include "SqliteDriver.h"
#include "StorageError.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace orvane {

SqlDriver::SqlDriver(QString alias, AliasParams params)
    : m_alias(std::move(alias))
    , m_params(std::move(params))
{
}

std::unique_ptr<SqlDriver> SqlDriver::forAlias(const QString& alias, const AliasParams& params)
{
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
    return true;
}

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
    return fromStorage(type, statement.value(column));
}

QString checkedIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!identifier.match(name).hasMatch())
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
    return QStringLiteral("lower(%1)").arg(column);
}

} // namespace orvane
