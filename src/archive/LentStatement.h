#pragma once

#include "SqlStatement.h"

#include <QString>

#include <memory>
#include <unordered_map>

namespace orvane {

// The statements a connection keeps for lending, by their text and the
// names of the values bound to them, with the generation of the
// connection's statements they were prepared in.
struct StatementPool {
    std::unordered_multimap<QString, std::unique_ptr<SqlStatement>> idle;
    quint64 generation = 0;
};

// Gives a lent statement back to its pool, finished, while the pool and
// the statements of its generation still stand; otherwise drops it.
struct StatementReturn {
    std::weak_ptr<StatementPool> pool;
    QString key;
    quint64 generation = 0;

    void operator()(SqlStatement* statement) const;
};

using LentStatement = std::unique_ptr<SqlStatement, StatementReturn>;

} // namespace orvane
