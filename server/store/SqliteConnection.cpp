/*
 * Implements the store's connection and statement interfaces on SQLite's C API, turning result
 * codes into exceptions, with a type of its own for constraint violations. A writing connection
 * sets up WAL and counts its commits through a hook; a read-only one just opens the file. Once
 * GroupCommits has run, commit counts are passed to a GroupCommit, which is then asked what is
 * durable. The handle is opened without SQLite's own mutex, so a connection and its statements
 * must not be used by two threads at once.
 */
#include "server/store/SqliteConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "server/store/Checkpointer.h"
#include "server/store/Database.h"
#include "server/store/GroupCommit.h"

namespace quadlo::server::store {

namespace {

// The low byte of an extended code is the primary one: SQLITE_CONSTRAINT_UNIQUE is 2067, or 0x813,
// and its low byte 0x13 is SQLITE_CONSTRAINT. The message is the handle's latest error, so no
// unrelated call on it may come in between.
[[noreturn]] void Throw(sqlite3* db, int code, std::string_view what)
{
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if ((code & 0xff) == SQLITE_CONSTRAINT)
        throw ConstraintError(message);
    throw Error(message);
}

// Fits calls that report success as SQLITE_OK; Step sorts its codes itself, since SQLITE_ROW and
// SQLITE_DONE are not errors.
void Check(sqlite3* db, int code, std::string_view what)
{
    if (code != SQLITE_OK)
        Throw(db, code, what);
}

// Owns the compiled statement but borrows the handle, so it must be destroyed before the
// connection: sqlite3_close refuses a handle with unfinalized statements.
class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(_stmt); }

    bool Step() override
    {
        int code = sqlite3_step(_stmt);
        if (code == SQLITE_ROW)
            return true;
        if (code == SQLITE_DONE) {
            // Resetting at the end lets go of the read snapshot, which would otherwise hold back
            // checkpoints. Bound values survive it.
            sqlite3_reset(_stmt);
            return false;
        }
        // The reset reports the failed step's error again, so Throw still finds its message on the
        // handle.
        sqlite3_reset(_stmt);
        Throw(_db, code, sqlite3_sql(_stmt));
    }

    std::int64_t Int(int column) const override { return sqlite3_column_int64(_stmt, column); }
    double Real(int column) const override { return sqlite3_column_double(_stmt, column); }
    std::string Text(int column) const override
    {
        // Reads by length, so zero bytes inside a value survive, and serves text and blobs alike.
        // NULL and an empty value both come back as an empty string; IsNull tells them apart.
        auto* data = sqlite3_column_blob(_stmt, column);
        int size = sqlite3_column_bytes(_stmt, column);
        return data ? std::string(static_cast<const char*>(data), size) : std::string();
    }
    bool IsNull(int column) const override { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

    void Reset() override
    {
        sqlite3_reset(_stmt);
        // sqlite3_reset keeps the bindings; without this, a parameter left unbound next time would
        // silently reuse its old value.
        sqlite3_clear_bindings(_stmt);
    }

protected:
    void BindInt(int index, std::int64_t value) override
    {
        Check(_db, sqlite3_bind_int64(_stmt, index, value), "bind");
    }
    void BindReal(int index, double value) override { Check(_db, sqlite3_bind_double(_stmt, index, value), "bind"); }
    void BindText(int index, std::string_view value) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
        Check(_db, sqlite3_bind_text64(_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
              "bind");
    }
    void BindBytes(int index, std::string_view bytes) override
    {
        Check(_db, sqlite3_bind_blob64(_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), "bind");
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt;
};

} // namespace

SqliteConnection::SqliteConnection(const std::string& path) : _path(path)
{
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Switching a new file to WAL does not wait for another connection doing the same: try again.
    for (int attempt = 0;; ++attempt) {
        try {
            Exec("PRAGMA journal_mode=WAL");
            break;
        } catch (const Error&) {
            // Gives up on the 101st failure, after 100 pauses of 20 ms, or about two seconds of
            // sleeping.
            if (attempt == 100)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    Exec("PRAGMA synchronous=FULL");
    // SQLite leaves foreign keys unchecked unless each connection asks, so the schema's REFERENCES
    // depend on this.
    Exec("PRAGMA foreign_keys=ON");
    // The hook returns 0 because any other value would turn the commit into a rollback. It keeps
    // the address of _commits, which stays put as the connection cannot be copied.
    sqlite3_commit_hook(
        _db,
        [](void* commits) {
            static_cast<std::atomic<std::uint64_t>*>(commits)->fetch_add(1, std::memory_order_relaxed);
            return 0;
        },
        &_commits);
}

SqliteConnection::SqliteConnection(const std::string& path, ReadOnly) : _path(path), _readOnly(true)
{
    Open(SQLITE_OPEN_READONLY);
    Exec("PRAGMA query_only=ON");
}

void SqliteConnection::Open(int flags)
{
    int code = sqlite3_open_v2(_path.c_str(), &_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message =
            "cannot open database " + _path + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
        // A failed open usually still yields a handle that must be closed; the message is copied
        // first because it belongs to that handle.
        sqlite3_close(_db);
        _db = nullptr;
        throw Error(message);
    }
    sqlite3_extended_result_codes(_db, 1);
    // A locked database is retried for up to 5000 ms before a call fails as busy.
    sqlite3_busy_timeout(_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    // Both helpers go before the handle is closed, since the checkpointer was given it.
    _checkpointer.reset();
    _group.reset();
    if (_db && !_readOnly)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (_db)
        sqlite3_close(_db);
}

void SqliteConnection::Exec(std::string_view sql)
{
    char* error = nullptr;
    // sqlite3_exec needs a terminating zero, which a string_view does not promise. It runs all the
    // statements in the text, stopping at the first error.
    std::string text(sql);
    int code = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        if ((code & 0xff) == SQLITE_CONSTRAINT)
            throw ConstraintError(message);
        throw Error(message + " in: " + text.substr(0, 80));
    }
}

std::unique_ptr<Statement> SqliteConnection::Prepare(std::string_view sql)
{
    sqlite3_stmt* stmt = nullptr;
    Check(_db,
          sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
          sql);
    return std::make_unique<SqliteStatement>(_db, stmt);
}

int SqliteConnection::Changes() const
{
    return sqlite3_changes(_db);
}

void SqliteConnection::Begin()
{
    // Takes the write lock at once. With a plain BEGIN, a transaction that reads first could fail
    // at its first write because another connection had committed meanwhile.
    Exec("BEGIN IMMEDIATE");
}

void SqliteConnection::Commit()
{
    Exec("COMMIT");
}

void SqliteConnection::Rollback()
{
    Exec("ROLLBACK");
}

void SqliteConnection::GroupCommits()
{
    if (_group)
        return;
    // In WAL mode NORMAL skips only the sync at each commit's end, which the group's sync of the
    // log makes up for; checkpoints still sync the log before copying it back.
    Exec("PRAGMA synchronous=NORMAL");
    // Commits made so far were synced under FULL, so the group is given their count to start from.
    _group = std::make_unique<GroupCommit>(_path + "-wal", Commits());
    _checkpointer = std::make_unique<Checkpointer>(_path, _db);
}

void SqliteConnection::Written(std::uint64_t commits)
{
    if (_group)
        _group->Written(commits);
}

void SqliteConnection::WaitDurable(std::uint64_t commits)
{
    if (_group)
        _group->WaitDurable(commits);
}

std::uint64_t SqliteConnection::Durable() const
{
    // Without a group, each commit is synced before it returns, so the count of commits is also
    // the durable count.
    return _group ? _group->Durable() : Commits();
}

std::uint64_t SqliteConnection::GroupSyncs() const
{
    return _group ? _group->Syncs() : 0;
}

void SqliteConnection::Checkpoint()
{
    Check(_db, sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), "checkpoint");
}

} // namespace quadlo::server::store
