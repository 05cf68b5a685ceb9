#pragma once
// A connection to a SQLite file in WAL mode, with full synchronous commits until GroupCommits
// (which also moves its checkpoints to a thread of their own).

#include <atomic>
#include <memory>
#include <string>

#include "server/store/Connection.h"

struct sqlite3;

namespace quadlo::server::store {

class Checkpointer;
class GroupCommit;

class SqliteConnection : public Connection {
public:
    // Creates the file and its folder when missing.
    explicit SqliteConnection(const std::string& path);
    // Reads a file another connection opened; refuses every write.
    struct ReadOnly {};
    SqliteConnection(const std::string& path, ReadOnly);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Exec(std::string_view sql) override;
    std::unique_ptr<Statement> Prepare(std::string_view sql) override;
    int Changes() const override;

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void BeginRead() override { Exec("BEGIN"); }
    void EndRead() override { Exec("COMMIT"); }

    void Checkpoint() override;
    void GroupCommits() override;
    std::uint64_t Commits() const override { return _commits.load(std::memory_order_relaxed); }
    void Written(std::uint64_t commits) override;
    void WaitDurable(std::uint64_t commits) override;
    std::uint64_t Durable() const override;
    std::uint64_t GroupSyncs() const override;

private:
    std::string _path;
    void Open(int flags);

    sqlite3* _db = nullptr;
    bool _readOnly = false;
    std::atomic<std::uint64_t> _commits{0};
    std::unique_ptr<GroupCommit> _group;
    std::unique_ptr<Checkpointer> _checkpointer;
};

} // namespace quadlo::server::store
