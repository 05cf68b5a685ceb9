#pragma once
// Read-only connections to the database, one for each thread that asks, for requests that only
// read: on the write-ahead log they read the last commit while the writer goes on, so such a
// request waits neither for the game lock nor for a commit being written.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quadlo::server::store {

class Database;

class Readers {
public:
    // `path`: a database the writer has already opened and migrated.
    explicit Readers(std::string path);
    ~Readers();
    Readers(const Readers&) = delete;
    Readers& operator=(const Readers&) = delete;

    // The calling thread's connection, opened on its first use; only that thread uses it.
    Database& ForThisThread();

    std::size_t Open() const;

private:
    std::string _path;
    std::uint64_t _id;
    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<Database>> _connections;
};

} // namespace quadlo::server::store
