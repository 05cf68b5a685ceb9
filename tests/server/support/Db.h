#pragma once
// Looks into a server's database (its SQLite file or its PostgreSQL URL), for checks no endpoint
// shows.

#include <cstdint>
#include <memory>
#include <string>

namespace quadlo::server::store {
class Database;
class Transaction;
} // namespace quadlo::server::store

namespace quadlo::server::testing {

// The first column of the first row of `sql`, or -1 without a row.
std::int64_t QueryInt(const std::string& db, const std::string& sql);

// Holds the database's write lock from another connection for a scope, as a long writer would:
// the server's own writes wait (SQLite: up to its busy time-out) while its reads go on. On
// PostgreSQL it holds the users and matches tables, which every change of a player or a match touches.
class WriteLock {
public:
    explicit WriteLock(const std::string& db);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    std::unique_ptr<store::Database> _db;
    std::unique_ptr<store::Transaction> _transaction;
};

} // namespace quadlo::server::testing
