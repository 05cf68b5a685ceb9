#include "tests/server/support/Db.h"

#include <thread>

#include "server/store/Database.h"

namespace quadlo::server::testing {

std::int64_t QueryInt(const std::string& db, const std::string& sql)
{
    store::Database database(db);
    return database.QueryInt(sql).value_or(-1);
}

namespace {

// On a connection of its own: within the lock's transaction the activity view would stand still.
const char* const LockWaiters = "pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'";

} // namespace

WriteLock::WriteLock(const std::string& db) : _url(db), _db(std::make_unique<store::Database>(db))
{
    _transaction = std::make_unique<store::Transaction>(*_db);
    if (_db->Which() == store::Database::Kind::Postgres)
        _db->Exec("LOCK TABLE users, matches IN EXCLUSIVE MODE");
}

WriteLock::~WriteLock()
{
    _transaction.reset();
    _db.reset();
}

bool WriteLock::AwaitWaiter(std::chrono::milliseconds timeout)
{
    if (_db->Which() != store::Database::Kind::Postgres)
        return true;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (QueryInt(_url, std::string("SELECT COUNT(*) FROM ") + LockWaiters) < 1) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::int64_t WriteLock::CutWaiters()
{
    if (_db->Which() != store::Database::Kind::Postgres)
        return 0;
    return QueryInt(_url, std::string("SELECT COUNT(pg_terminate_backend(pid)) FROM ") + LockWaiters);
}

} // namespace quadlo::server::testing
