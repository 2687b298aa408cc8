#include "LentStatement.h"

namespace orvane {

void StatementReturn::operator()(SqlStatement* statement) const
{
    std::unique_ptr<SqlStatement> returned(statement);
    // A program that keeps making new texts (filters typed over a long day)
    // lets the pool start afresh rather than grow without end.
    constexpr size_t idleLimit = 128;
    const std::shared_ptr<StatementPool> kept = pool.lock();
    if (!kept || kept->generation != generation)
        return;
    returned->finish();
    if (kept->idle.size() >= idleLimit)
        kept->idle.clear();
    kept->idle.emplace(key, std::move(returned));
}

} // namespace orvane
