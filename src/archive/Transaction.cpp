#include "Transaction.h"

#include "Database.h"

namespace orvane {

Transaction::Transaction(Database& database, Kind kind)
    : m_database(database)
{
    if (kind == Kind::ReadSnapshot)
        m_database.beginSnapshot();
    else
        m_database.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_database.rollback();
    } catch (...) {
        // A rollback that fails leaves nothing to undo: the server has
        // already dropped the transaction.
    }
}

void Transaction::commit()
{
    m_database.commit();
    m_open = false;
}

} // namespace orvane
