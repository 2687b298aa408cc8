#include "Query.h"

#include "Database.h"
#include "Session.h"
#include "StorageError.h"

#include <QSqlRecord>

namespace orvane {

Query::Query(Session& session, QString alias, QString sql)
    : m_session(session)
    , m_alias(std::move(alias))
    , m_sql(std::move(sql))
{
}

void Query::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

void Query::setSql(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char(' ')));
}

void Query::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void Query::open()
{
    close();
    Database& database = m_session.database(m_alias);
    m_query = QSqlQuery(database.connection());
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql))
        database.fail(m_query.lastError(), {});
    for (auto param = m_params.cbegin(); param != m_params.cend(); ++param)
        m_query.bindValue(QLatin1Char(':') + param.key(), param.value());
    if (!m_query.exec())
        database.fail(m_query.lastError(), {});
    next();
}

void Query::close()
{
    if (m_query.isActive())
        m_query.finish();
    m_query = QSqlQuery();
    m_eof = true;
}

void Query::next()
{
    m_eof = !m_query.next();
}

int Query::fieldCount() const
{
    return m_query.record().count();
}

QString Query::fieldName(int index) const
{
    return m_query.record().fieldName(index);
}

int Query::columnIndex(const QString& name) const
{
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw StorageError(StorageError::Kind::MissingField, QStringLiteral("Campo %1 non trovato nella query").arg(name));
}

QVariant Query::value(const QString& name) const
{
    return value(columnIndex(name));
}

QVariant Query::value(int index) const
{
    if (m_eof)
        return QVariant();
    return m_query.value(index);
}

QString Query::asString(const QString& name) const
{
    return value(name).toString();
}

int Query::asInteger(const QString& name) const
{
    return value(name).toInt();
}

double Query::asFloat(const QString& name) const
{
    return value(name).toDouble();
}

QDate Query::asDate(const QString& name) const
{
    const QVariant current = value(name);
    return current.typeId() == QMetaType::QDate ? current.toDate() : QDate::fromString(current.toString(), Qt::ISODate);
}

} // namespace orvane
