#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

enum class FieldType { Text, Integer, Float, Date, Time, Boolean, AutoIncrement };

struct FieldDefinition {
    QString name;
    FieldType type;
    int size = 0; // width of a text field; 0 means open width
};

struct IndexDefinition {
    QString name;
    QStringList fields;
};

// Where a table lives: the shared archive, the workstation's work tables, or
// the historical archive of older receipts.
enum class Location { Archive, Local, Historical };

struct TableDefinition {
    QString name;
    QList<Location> locations;
    QList<FieldDefinition> fields;
    QStringList primaryKey; // unique; empty when rows keep the order they were added in
    QList<IndexDefinition> indexes;

    const FieldDefinition* findField(const QString& fieldName) const;
    const IndexDefinition* findIndex(const QString& indexName) const;
    QString autoIncrementField() const;
};

// Every table of the suite, defined once.
const QList<TableDefinition>& tableDefinitions();

// The definition of a table by name, letter case ignored; null when unknown.
const TableDefinition* findTableDefinition(const QString& name);

// Table name as the programs write it ("Titoli.DB") without its extension.
QString bareTableName(const QString& name);

} // namespace orvane
