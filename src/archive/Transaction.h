#pragma once

namespace orvane {

class Database;

// A transaction on one connection: it rolls back when it goes out of scope
// without having been committed. On SQLite it takes the write lock at once.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_database;
    bool m_open = true;
};

} // namespace orvane
