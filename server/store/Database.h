#pragma once
// The server's store: one connection to SQLite (a file, the embedded default) or PostgreSQL (a
// `postgresql://` URL, for several nodes on one database), spoken to in one SQL text. Callers
// serialise access themselves (the server changes state under one writer lock), so nothing here
// locks; each thread that only reads uses a connection of its own (Readers).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quadlo::server::store {

class Connection;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised when the database cannot be reached or the connection to it broke: nothing of the
// statement or of its transaction was done (or, for a broken COMMIT, it is not known), and the
// same request may succeed once the database is back.
struct UnavailableError : Error {
    using Error::Error;
};

// Raised when a statement breaks a UNIQUE, CHECK or other constraint.
struct ConstraintError : Error {
    using Error::Error;
};

// A prepared statement of either store. Its SQL uses SQLite's spelling ("?" and "?N"
// parameters); the PostgreSQL connection translates it.
class Statement {
public:
    virtual ~Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?".
    Statement& Bind(int index, std::int64_t value)
    {
        BindInt(index, value);
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, double value)
    {
        BindReal(index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view value)
    {
        BindText(index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& BindBlob(int index, std::string_view bytes)
    {
        BindBytes(index, bytes);
        return *this;
    }

    template <class... Args>
    Statement& BindAll(const Args&... args)
    {
        int index = 0;
        (Bind(++index, args), ...);
        return *this;
    }

    // Advances to the next row; false when done. Constraint violations throw ConstraintError.
    virtual bool Step() = 0;
    // Runs a statement that returns no rows.
    void Run()
    {
        while (Step()) {}
    }

    // Columns are numbered from 0. Int reads a boolean column as 0 or 1.
    virtual std::int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    // Text and blob columns alike, as their bytes.
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;

    // Ends the current use and clears the bindings.
    virtual void Reset() = 0;

protected:
    Statement() = default;
    virtual void BindInt(int index, std::int64_t value) = 0;
    virtual void BindReal(int index, double value) = 0;
    virtual void BindText(int index, std::string_view value) = 0;
    virtual void BindBytes(int index, std::string_view bytes) = 0;
};

class Database {
public:
    enum class Kind {
        Sqlite,
        Postgres,
    };

    // `location`: a `postgresql://` (or `postgres://`) URL in libpq's form, whose password may also
    // come from PGPASSWORD or a password file; anything else is a SQLite file, created when missing
    // and opened in WAL mode with full synchronous commits, so that a committed transaction
    // survives a crash or a power cut. PostgreSQL commits are durable when they return.
    explicit Database(const std::string& location);
    // A connection that only reads a database another connection has opened and migrated: it
    // reads the last commit while the writer goes on (SQLite's WAL; PostgreSQL's snapshots).
    struct ReadOnly {};
    Database(const std::string& location, ReadOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // True for a location that names a PostgreSQL database.
    static bool IsPostgresUrl(std::string_view location);

    Kind Which() const { return _kind; }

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

    // Rows changed by the last statement.
    int Changes() const;

    // Writes the WAL back into the main file (used at shutdown); nothing to do on PostgreSQL.
    void Checkpoint();

    // The file, or the URL with its password hidden: safe to log and to show in errors.
    const std::string& Path() const { return _path; }

    // Commits stop syncing one by one: the writer reports what it committed (Written, under its
    // lock) and waits for a shared sync (WaitDurable, after releasing it) before answering.
    // PostgreSQL groups its own commits; there each commit is durable when it returns.
    void GroupCommits();
    // Commits made on this connection so far (a running count, transactions and single statements).
    std::uint64_t Commits() const;
    void Written(std::uint64_t commits);
    void WaitDurable(std::uint64_t commits);
    // Commits known to be on disk: all of them when each commit syncs itself.
    std::uint64_t Durable() const;
    // Syncs made for groups of commits (0 when each commit syncs itself).
    std::uint64_t GroupSyncs() const;

private:
    friend class Transaction;
    friend class Snapshot;

    Kind _kind;
    std::string _path;
    std::unique_ptr<Connection> _connection;
    std::unordered_map<std::string, std::unique_ptr<Statement>> _statements;
};

// Starts a write transaction (SQLite: BEGIN IMMEDIATE); rolls back on destruction unless committed.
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
