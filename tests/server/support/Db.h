#pragma once
// Looks into a server's database file, for checks no endpoint shows.

#include <cstdint>
#include <string>

struct sqlite3;

namespace quadlo::server::testing {

// The first column of the first row of `sql`, or -1 without a row.
std::int64_t QueryInt(const std::string& dbPath, const std::string& sql);

// Holds the database's write lock from another connection for a scope, as a long writer would:
// the server's own writes wait (up to its busy time-out) while its reads go on.
class WriteLock {
public:
    explicit WriteLock(const std::string& dbPath);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* _db = nullptr;
};

} // namespace quadlo::server::testing
