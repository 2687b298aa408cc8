#pragma once

#include "TableDefinition.h"

#include <QByteArrayView>
#include <QVariant>

namespace orvane {

// One row handed over by Database::walkRows. Where the engine allows it
// (SQLite) its columns are read as stored, in place, without a Qt value;
// elsewhere storage() says Other. value() always gives the field's Qt value,
// as reading the row through a statement would. What is read stays valid
// until the next row.
class StoredRow {
public:
    enum class Storage { Null, Integer, Float, Text, Other };

    virtual ~StoredRow() = default;

    virtual Storage storage(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    // The UTF-8 bytes of a text column.
    virtual QByteArrayView text(int column) const = 0;
    virtual QVariant value(int column, FieldType type) const = 0;
};

} // namespace orvane
