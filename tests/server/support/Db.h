#pragma once
// Looks into a server's database (its SQLite file or its PostgreSQL URL), for checks no endpoint
// shows.

#include <chrono>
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

    // PostgreSQL: waits until another connection waits for a lock (a change of the server behind
    // this one); false when none does in time. (SQLite shows no waiters: true at once.)
    bool AwaitWaiter(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // PostgreSQL: cuts the connections that wait for a lock, as a restart cuts every connection;
    // how many were cut.
    std::int64_t CutWaiters();

private:
    std::string _url;
    std::unique_ptr<store::Database> _db;
    std::unique_ptr<store::Transaction> _transaction;
};

} // namespace quadlo::server::testing
