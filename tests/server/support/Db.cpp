#include "tests/server/support/Db.h"

#include "server/store/Database.h"

namespace quadlo::server::testing {

std::int64_t QueryInt(const std::string& db, const std::string& sql)
{
    store::Database database(db);
    return database.QueryInt(sql).value_or(-1);
}

WriteLock::WriteLock(const std::string& db) : _db(std::make_unique<store::Database>(db))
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

} // namespace quadlo::server::testing
