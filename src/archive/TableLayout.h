#pragma once

#include "NameMap.h"
#include "TableDefinition.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvane {

class SqlDriver;

// What a table object makes of a table's columns: its fields, their
// positions by name, and the texts of the statements every object of that
// table shares. Built once per table and column list by the database, then
// shared by every object opened on it.
struct TableLayout {
    // The layout of the columns as the catalogue lists them; the fields take
    // their types from the definition where it names them, text otherwise.
    static TableLayout build(
        const SqlDriver& driver, const QString& table, const TableDefinition* definition, const QStringList& columns);
    // The layout of a table object not opened yet: no field.
    static std::shared_ptr<const TableLayout> none();

    const TableDefinition* definition = nullptr;
    QStringList builtColumns; // as the catalogue listed them
    std::vector<FieldDefinition> fields;
    NameMap<int> fieldIndex;
    QStringList columns; // the column of each field
    QString rowIdColumn;
    int rowIdField = -1; // the field that is the row identifier; -1 when none is
    QString selectSql; // SELECT <the row identifier, when no field is it, and each column> FROM <table>
    QString insertSql;
    QString insertHead; // INSERT INTO <table> (<stored fields>) VALUES
    QString insertRowMarks; // (?, ..., ?)
};

} // namespace orvane
