#pragma once

#include "LentStatement.h"
#include "NameMap.h"
#include "TableDefinition.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace orvane {

class Database;
class Session;

// A select over one table of an alias, with named parameters (":Polizza")
// bound as values. Rows are read one at a time; a sum over no rows reads 0.
// The storage layer's hidden row id never shows among the fields.
class Query {
public:
    Query(Session& session, QString alias, QString sql = {});
    ~Query();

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
    // The position of a field, found by its name whatever the letter case,
    // once the query is open: it holds while the text stays the same, so a
    // loop over many rows finds its fields once and reads them by position.
    int fieldIndex(const QString& name) const;

    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    // The value as a field of that type holds it (a date as a date), read
    // straight from the engine's value where the engine allows.
    QVariant value(int index, FieldType type) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    // Blank (a sum over no rows, a missing value) reads 0.
    double asFloat(const QString& name) const;
    QDate asDate(const QString& name) const;

    // The same reads by position, as the statement reads the column, with
    // no Qt value between; the same values as the readers by name.
    bool isNull(int index) const;
    QString asString(int index) const;
    int asInteger(int index) const;
    double asFloat(int index) const;
    QDate asDate(int index) const;

private:
    Database& database() const;
    // The statement's column of a field; -1 past the last row or for no field.
    int column(int index) const;
    void bindParams(const QStringList& names);
    void resolveColumns();

    Session& m_session;
    QString m_alias;
    QString m_sql;
    QVariantMap m_params;
    // The placeholder's position of each value, in the order of the names
    // bound, found when a text is first run with those names (-1: none).
    QStringList m_boundNames;
    QList<int> m_positions;
    mutable Database* m_database = nullptr;
    LentStatement m_statement;
    // The statement's columns shown, without the hidden row id, and their
    // names: resolved when a text is first run, kept while it stays the same.
    int m_resolvedCount = -1; // the statement's columns when they were resolved
    QList<int> m_columns;
    QStringList m_names;
    NameMap<int> m_byName; // position among the columns shown
    bool m_eof = true;
};

} // namespace orvane
