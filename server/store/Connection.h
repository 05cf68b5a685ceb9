#pragma once
// What Database needs of one store's connection. Not thread-safe: Database's callers serialise.

#include <cstdint>
#include <memory>
#include <string_view>

namespace quadlo::server::store {

class Statement;

class Connection {
public:
    virtual ~Connection() = default;

    // Runs one or more statements without parameters.
    virtual void Exec(std::string_view sql) = 0;
    virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
    virtual int Changes() const = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A read transaction that sees one commit throughout.
    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;

    virtual void Checkpoint() = 0;
    virtual void GroupCommits() = 0;
    virtual std::uint64_t Commits() const = 0;
    virtual void Written(std::uint64_t commits) = 0;
    virtual void WaitDurable(std::uint64_t commits) = 0;
    virtual std::uint64_t Durable() const = 0;
    virtual std::uint64_t GroupSyncs() const = 0;
};

} // namespace quadlo::server::store
