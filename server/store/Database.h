#pragma once
// A small RAII layer over one SQLite connection. Callers serialise access themselves (the
// server changes state under one writer lock, and each thread reads on a connection of its
// own), so nothing here locks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace quadlo::server::store {

class GroupCommit;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised when a statement breaks a UNIQUE, CHECK or other constraint.
struct ConstraintError : Error {
    using Error::Error;
};

class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?".
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& BindBlob(int index, std::string_view bytes);

    template <class... Args>
    Statement& BindAll(const Args&... args)
    {
        int index = 0;
        (Bind(++index, args), ...);
        return *this;
    }

    // Advances to the next row; false when done. Constraint violations throw ConstraintError.
    bool Step();
    // Runs a statement that returns no rows.
    void Run()
    {
        while (Step()) {}
    }

    // Columns are numbered from 0.
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

    void Reset();

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt;
};

class Database {
public:
    // Opens (creating if needed) the file in WAL mode with full synchronous commits, so that a
    // committed transaction survives a crash or a power cut.
    explicit Database(const std::string& path);
    // A connection that only reads a database another connection has opened and migrated: in
    // WAL mode it reads the last commit while the writer goes on.
    struct ReadOnly {};
    Database(const std::string& path, ReadOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(std::string_view sql);

    // A prepared statement, cached by its text and reset for this use. Valid until the next
    // Query of the same text; do not nest two uses of one text.
    Statement& Query(std::string_view sql);

    template <class... Args>
    void Run(std::string_view sql, const Args&... args)
    {
        Query(sql).BindAll(args...).Run();
    }

    // The first column of the first row, if there is a row.
    template <class... Args>
    std::optional<std::int64_t> QueryInt(std::string_view sql, const Args&... args)
    {
        auto& statement = Query(sql).BindAll(args...);
        if (!statement.Step())
            return std::nullopt;
        auto value = statement.Int(0);
        statement.Reset();
        return value;
    }

    std::int64_t LastInsertId() const;
    int Changes() const;

    // Writes the WAL back into the main file (used at shutdown).
    void Checkpoint();

    const std::string& Path() const { return _path; }

    // Commits stop syncing one by one: the writer reports what it committed (Written, under its
    // lock) and waits for a shared sync (WaitDurable, after releasing it) before answering.
    void GroupCommits();
    // Commits made on this connection so far (a running count, transactions and single statements).
    std::uint64_t Commits() const { return _commits.load(std::memory_order_relaxed); }
    void Written(std::uint64_t commits);
    void WaitDurable(std::uint64_t commits);
    // Commits known to be on disk: all of them when each commit syncs itself.
    std::uint64_t Durable() const;
    // Syncs made for groups of commits (0 when each commit syncs itself).
    std::uint64_t GroupSyncs() const;

private:
    void Open(int flags);

    std::string _path;
    sqlite3* _db = nullptr;
    bool _readOnly = false;
    std::atomic<std::uint64_t> _commits{0};
    std::unique_ptr<GroupCommit> _group;
    std::unordered_map<std::string, std::unique_ptr<Statement>> _statements;
};

// BEGIN IMMEDIATE on construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& _db;
    bool _done = false;
};

// A read transaction: every query until the end of the scope sees one commit, not a mix of
// commits made meanwhile by the writer.
class Snapshot {
public:
    explicit Snapshot(Database& db);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    Database& _db;
};

} // namespace quadlo::server::store
