#include "server/store/Database.h"

#include <sqlite3.h>

#include <filesystem>

#include "server/store/GroupCommit.h"

namespace quadlo::server::store {

namespace {

[[noreturn]] void Throw(sqlite3* db, int code, std::string_view what)
{
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if ((code & 0xff) == SQLITE_CONSTRAINT)
        throw ConstraintError(message);
    throw Error(message);
}

void Check(sqlite3* db, int code, std::string_view what)
{
    if (code != SQLITE_OK)
        Throw(db, code, what);
}

} // namespace

Statement::~Statement()
{
    sqlite3_finalize(_stmt);
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    Check(_db, sqlite3_bind_int64(_stmt, index, value), "bind");
    return *this;
}

Statement& Statement::Bind(int index, double value)
{
    Check(_db, sqlite3_bind_double(_stmt, index, value), "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value)
{
    Check(_db, sqlite3_bind_text64(_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes)
{
    Check(_db, sqlite3_bind_blob64(_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), "bind");
    return *this;
}

bool Statement::Step()
{
    int code = sqlite3_step(_stmt);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE) {
        sqlite3_reset(_stmt);
        return false;
    }
    sqlite3_reset(_stmt);
    Throw(_db, code, sqlite3_sql(_stmt));
}

std::int64_t Statement::Int(int column) const
{
    return sqlite3_column_int64(_stmt, column);
}

double Statement::Real(int column) const
{
    return sqlite3_column_double(_stmt, column);
}

std::string Statement::Text(int column) const
{
    auto* data = sqlite3_column_blob(_stmt, column);
    int size = sqlite3_column_bytes(_stmt, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

void Statement::Reset()
{
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

Database::Database(const std::string& path) : _path(path)
{
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    sqlite3_commit_hook(
        _db,
        [](void* commits) {
            static_cast<std::atomic<std::uint64_t>*>(commits)->fetch_add(1, std::memory_order_relaxed);
            return 0;
        },
        &_commits);
}

Database::Database(const std::string& path, ReadOnly) : _path(path), _readOnly(true)
{
    Open(SQLITE_OPEN_READONLY);
    Exec("PRAGMA query_only=ON");
}

void Database::Open(int flags)
{
    int code = sqlite3_open_v2(_path.c_str(), &_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message =
            "cannot open database " + _path + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
        sqlite3_close(_db);
        _db = nullptr;
        throw Error(message);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 5000);
}

Database::~Database()
{
    _statements.clear();
    _group.reset();
    if (_db && !_readOnly)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (_db)
        sqlite3_close(_db);
}

void Database::Exec(std::string_view sql)
{
    char* error = nullptr;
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

Statement& Database::Query(std::string_view sql)
{
    auto it = _statements.find(std::string(sql));
    if (it != _statements.end()) {
        it->second->Reset();
        return *it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    Check(_db,
          sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
          sql);
    auto [inserted, _] = _statements.emplace(std::string(sql), std::make_unique<Statement>(_db, stmt));
    return *inserted->second;
}

std::int64_t Database::LastInsertId() const
{
    return sqlite3_last_insert_rowid(_db);
}

int Database::Changes() const
{
    return sqlite3_changes(_db);
}

void Database::GroupCommits()
{
    if (_group)
        return;
    // In WAL mode NORMAL skips only the sync at each commit's end, which the group's sync of the
    // log makes up for; checkpoints still sync the log before copying it back.
    Exec("PRAGMA synchronous=NORMAL");
    _group = std::make_unique<GroupCommit>(_path + "-wal", Commits());
}

void Database::Written(std::uint64_t commits)
{
    if (_group)
        _group->Written(commits);
}

void Database::WaitDurable(std::uint64_t commits)
{
    if (_group)
        _group->WaitDurable(commits);
}

std::uint64_t Database::Durable() const
{
    return _group ? _group->Durable() : Commits();
}

std::uint64_t Database::GroupSyncs() const
{
    return _group ? _group->Syncs() : 0;
}

void Database::Checkpoint()
{
    Check(_db, sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), "checkpoint");
}

Transaction::Transaction(Database& db) : _db(db)
{
    _db.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!_done) {
        try {
            _db.Exec("ROLLBACK");
        } catch (...) {
            // The connection already rolled back (for example after a full disk); nothing to undo.
        }
    }
}

void Transaction::Commit()
{
    _db.Exec("COMMIT");
    _done = true;
}

Snapshot::Snapshot(Database& db) : _db(db)
{
    _db.Exec("BEGIN");
}

Snapshot::~Snapshot()
{
    try {
        _db.Exec("COMMIT");
    } catch (...) {
        // A read transaction has nothing to keep; the connection ends it on its next BEGIN.
    }
}

} // namespace quadlo::server::store
