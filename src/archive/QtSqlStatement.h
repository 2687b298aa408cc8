#pragma once

#include "SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

// A statement run through the Qt SQL driver of the connection.
class QtSqlStatement : public SqlStatement {
public:
    QtSqlStatement(const QSqlDatabase& connection, const QString& sql);

    void bind(int position, const QVariant& value) override;
    void bind(const QString& name, const QVariant& value) override;
    bool exec() override;
    bool next() override;
    QVariant value(int column) const override;
    int columnCount() const override;
    QString columnName(int column) const override;
    void finish() override;
    const QSqlError& error() const override;
    int rowsAffected() const override;
    QVariant lastInsertId() const override;

private:
    QSqlQuery m_query;
    mutable QSqlError m_error; // the query's last error, as last asked for
    QSqlRecord m_record;
};

} // namespace orvane
