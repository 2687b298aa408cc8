#pragma once

namespace orvane {

class Database;

// A transaction on one connection: it rolls back when it goes out of scope
// without having been committed. On SQLite a writing transaction takes the
// write lock at once; a read snapshot never locks and sees every table as it
// was at its first read (on PostgreSQL: read only, repeatable read).
class Transaction {
public:
    enum class Kind { Write, ReadSnapshot };

    explicit Transaction(Database& database, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_database;
    bool m_open = true;
};

} // namespace orvane
