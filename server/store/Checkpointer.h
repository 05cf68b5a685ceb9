#pragma once
// Copies the write-ahead log back into the database file on a thread of its own, with a
// connection of its own, so that no commit runs a checkpoint (and its syncs of both files) while
// the writer holds its lock. The writer reports the log's size after each commit; a passive
// checkpoint never blocks the writer or the readers.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace quadlo::server::store {

class Checkpointer {
public:
    // `path`: a database in WAL mode. Installs itself as the writer's log hook, which turns the
    // writer's own automatic checkpoints off.
    Checkpointer(const std::string& path, sqlite3* writer);
    // Stops the thread; the writer's closing checkpoint copies what is left.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Pages in the log after which a checkpoint runs (SQLite's own default).
    static constexpr int EveryPages = 1000;

    std::uint64_t Checkpoints() const;

private:
    static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
    void Loop();

    sqlite3* _writer;
    sqlite3* _db = nullptr;
    mutable std::mutex _mutex;
    std::condition_variable _due;
    bool _wanted = false;
    bool _stopped = false;
    std::uint64_t _checkpoints = 0;
    std::thread _thread;
};

} // namespace quadlo::server::store
