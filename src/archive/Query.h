#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

namespace orvane {

class Session;

// A select over one table of an alias, with named parameters (":Polizza")
// bound as values. Rows are read one at a time; a sum over no rows reads 0.
class Query {
public:
    Query(Session& session, QString alias, QString sql = {});

    void setSql(const QString& sql);
    void setSql(const QStringList& lines);
    void setParam(const QString& name, const QVariant& value);

    // Runs the query and stands on its first row (eof when there is none).
    void open();
    void close();
    void next();
    bool eof() const { return m_eof; }

    int fieldCount() const;
    QString fieldName(int index) const;
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    // Blank (a sum over no rows, a missing value) reads 0.
    double asFloat(const QString& name) const;
    QDate asDate(const QString& name) const;

private:
    int columnIndex(const QString& name) const;

    Session& m_session;
    QString m_alias;
    QString m_sql;
    QVariantMap m_params;
    QSqlQuery m_query;
    bool m_eof = true;
};

} // namespace orvane
