#include "server/store/Database.h"

#include "server/store/PostgresConnection.h"
#include "server/store/SqliteConnection.h"

namespace quadlo::server::store {

bool Database::IsPostgresUrl(std::string_view location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

Database::Database(const std::string& location)
{
    if (IsPostgresUrl(location)) {
        _kind = Kind::Postgres;
        _path = PostgresConnection::Redacted(location);
        _connection = std::make_unique<PostgresConnection>(location);
    } else {
        _kind = Kind::Sqlite;
        _path = location;
        _connection = std::make_unique<SqliteConnection>(location);
    }
}

Database::Database(const std::string& location, ReadOnly)
{
    if (IsPostgresUrl(location)) {
        _kind = Kind::Postgres;
        _path = PostgresConnection::Redacted(location);
        _connection = std::make_unique<PostgresConnection>(location, PostgresConnection::ReadOnly{});
    } else {
        _kind = Kind::Sqlite;
        _path = location;
        _connection = std::make_unique<SqliteConnection>(location, SqliteConnection::ReadOnly{});
    }
}

Database::~Database()
{
    // Statements first: a connection closes only once its statements are gone.
    _statements.clear();
    _connection.reset();
}

void Database::Exec(std::string_view sql)
{
    _connection->Exec(sql);
}

Statement& Database::Query(std::string_view sql)
{
    auto it = _statements.find(std::string(sql));
    if (it != _statements.end()) {
        it->second->Reset();
        return *it->second;
    }
    auto [inserted, _] = _statements.emplace(std::string(sql), _connection->Prepare(sql));
    return *inserted->second;
}

int Database::Changes() const
{
    return _connection->Changes();
}

void Database::Checkpoint()
{
    _connection->Checkpoint();
}

void Database::GroupCommits()
{
    _connection->GroupCommits();
}

std::uint64_t Database::Commits() const
{
    return _connection->Commits();
}

void Database::Written(std::uint64_t commits)
{
    _connection->Written(commits);
}

void Database::WaitDurable(std::uint64_t commits)
{
    _connection->WaitDurable(commits);
}

std::uint64_t Database::Durable() const
{
    return _connection->Durable();
}

std::uint64_t Database::GroupSyncs() const
{
    return _connection->GroupSyncs();
}

Transaction::Transaction(Database& db) : _db(db)
{
    _db._connection->Begin();
}

Transaction::~Transaction()
{
    if (!_done) {
        try {
            _db._connection->Rollback();
        } catch (...) {
            // The connection already rolled back (for example after a full disk); nothing to undo.
        }
    }
}

void Transaction::Commit()
{
    _db._connection->Commit();
    _done = true;
}

Snapshot::Snapshot(Database& db) : _db(db)
{
    _db._connection->BeginRead();
}

Snapshot::~Snapshot()
{
    try {
        _db._connection->EndRead();
    } catch (...) {
        // A read transaction has nothing to keep; the connection ends it on its next BEGIN.
    }
}

} // namespace quadlo::server::store
