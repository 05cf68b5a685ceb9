#include "server/store/Schema.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/store/Database.h"
#include "tests/server/support/PostgresServer.h"

namespace quadlo::server::store {
namespace {

using server::testing::PostgresServer;

// Each test runs on a fresh SQLite file and on a fresh PostgreSQL database.
class SchemaTest : public ::testing::TestWithParam<Database::Kind> {
protected:
    void SetUp() override
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "quadlo-schema-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(getpid()) + "-" + info->name();
        for (auto& c : name)
            if (c == '/')
                c = '-';
        if (GetParam() == Database::Kind::Postgres) {
            _location = PostgresServer::Shared().Database(name);
            return;
        }
        _folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_folder);
        _location = (_folder / "sub" / "quadlo.db").string();
    }
    void TearDown() override
    {
        if (!_folder.empty())
            std::filesystem::remove_all(_folder);
    }

    static constexpr const char* InsertUser = "INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, "
                                              "gold) VALUES (?, ?, 'n', 'n', 1, 1, ?)";

    std::filesystem::path _folder;
    std::string _location;
};

TEST_P(SchemaTest, MigratesANewDatabaseAndIsANoOpTheSecondTime)
{
    {
        Database db(_location);
        Migrate(db);
        EXPECT_EQ(db.QueryInt("SELECT version FROM schema_version"), LatestSchemaVersion());
        db.Query(InsertUser).Bind(1, "U").BindBlob(2, "h").Bind(3, 5).Run();
    }
    Database db(_location);
    Migrate(db);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(db.QueryInt("SELECT gold FROM users WHERE id = 'U'"), 5);
}

// History grows with every match played; finding one player's matches, in either seat, must not
// read all of it.
TEST_P(SchemaTest, APlayersMatchesAreFoundWithoutReadingEveryMatch)
{
    if (GetParam() != Database::Kind::Sqlite)
        GTEST_SKIP() << "PostgreSQL's planner scans a small table whatever its indexes";
    Database db(_location);
    Migrate(db);
    auto& plan = db.Query("EXPLAIN QUERY PLAN SELECT id FROM matches WHERE over = 1 AND (player_a = ?1 OR "
                          "player_b = ?1) ORDER BY ended DESC LIMIT 1");
    plan.Bind(1, "U");
    std::string steps;
    while (plan.Step())
        steps += plan.Text(3) + "\n";
    EXPECT_EQ(steps.find("SCAN matches"), std::string::npos) << steps;
}

// Nodes started together on one new database each migrate it at start.
TEST_P(SchemaTest, ServersMigratingTogetherLeaveOneSchema)
{
    std::vector<std::thread> servers;
    std::atomic<int> failed{0};
    for (int i = 0; i < 4; ++i)
        servers.emplace_back([&] {
            try {
                Database db(_location);
                Migrate(db);
            } catch (const std::exception& error) {
                ++failed;
                ADD_FAILURE() << error.what();
            }
        });
    for (auto& server : servers)
        server.join();
    EXPECT_EQ(failed, 0);
    Database db(_location);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(db.QueryInt("SELECT version FROM schema_version"), LatestSchemaVersion());
}

TEST_P(SchemaTest, RefusesADatabaseOfANewerServer)
{
    {
        Database db(_location);
        Migrate(db);
        db.Run("UPDATE schema_version SET version = ?", LatestSchemaVersion() + 1);
    }
    Database db(_location);
    EXPECT_THROW(Migrate(db), Error);
}

TEST_P(SchemaTest, GoldCanNeverBeStoredBelowZero)
{
    Database db(_location);
    Migrate(db);
    db.Query(InsertUser).Bind(1, "U").BindBlob(2, "h").Bind(3, 5).Run();
    EXPECT_THROW(db.Run("UPDATE users SET gold = -1 WHERE id = 'U'"), ConstraintError);
    EXPECT_EQ(db.QueryInt("SELECT gold FROM users WHERE id = 'U'"), 5);
    // The connection stays usable after a refused statement.
    db.Run("UPDATE users SET gold = gold + ?1 WHERE id = ?2 AND gold + ?1 >= 0", std::int64_t{-5}, "U");
    EXPECT_EQ(db.Changes(), 1);
    EXPECT_EQ(db.QueryInt("SELECT gold FROM users WHERE id = 'U'"), 0);
}

TEST_P(SchemaTest, AnUncommittedTransactionLeavesNothingBehind)
{
    Database db(_location);
    Migrate(db);
    {
        Transaction transaction(db);
        db.Query(InsertUser).Bind(1, "U").BindBlob(2, "h").Bind(3, 5).Run();
    }
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM users"), 0);
    auto commits = db.Commits();
    {
        Transaction transaction(db);
        db.Query(InsertUser).Bind(1, "U").BindBlob(2, "h").Bind(3, 5).Run();
        transaction.Commit();
    }
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(db.Commits(), commits + 1);
    if (GetParam() == Database::Kind::Sqlite)
        EXPECT_EQ(db.QueryInt("PRAGMA synchronous"), 2); // FULL: a commit is on disk before it returns
    else
        EXPECT_EQ(db.QueryInt("SELECT setting = 'on' FROM pg_settings WHERE name = 'synchronous_commit'"), 1);
}

// What the server's statements rely on and the two stores could do differently.
TEST_P(SchemaTest, BothStoresAnswerTheServersStatementsAlike)
{
    Database db(_location);
    Migrate(db);
    std::string hash("\x00\xff\x01h'\"", 6); // every byte of a hash comes back as it went in
    db.Query(InsertUser).Bind(1, "Ub").BindBlob(2, hash).Bind(3, 7).Run();
    db.Query(InsertUser).Bind(1, "Ua").BindBlob(2, "x").Bind(3, 9).Run();

    auto& read = db.Query("SELECT secret_hash, id, move_seconds FROM users WHERE secret_hash = ?");
    read.BindBlob(1, hash);
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Text(0), hash);
    EXPECT_EQ(read.Text(1), "Ub");
    EXPECT_DOUBLE_EQ(read.Real(2), 0.0);
    EXPECT_FALSE(read.Step());

    // Ids sort byte by byte: upper case before lower case, as SQLite compares them.
    db.Query(InsertUser).Bind(1, "a").BindBlob(2, "y").Bind(3, 1).Run();
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM users WHERE id < 'a'"), 2);

    // Conflicts ignored, numbered parameters reused, comparisons read as numbers.
    db.Run("INSERT OR IGNORE INTO cubes_owned (user_id, cube) VALUES (?, ?)", "Ua", 3);
    db.Run("INSERT OR IGNORE INTO cubes_owned (user_id, cube) VALUES (?, ?)", "Ua", 3);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM cubes_owned WHERE user_id = ?", "Ua"), 1);
    db.Run("UPDATE users SET move_seconds = move_seconds + ?1, moves_timed = moves_timed + 1 WHERE id = ?2", 1.5, "Ua");
    EXPECT_EQ(db.QueryInt("SELECT move_seconds > 1.4 FROM users WHERE id = 'Ua'"), 1);
    EXPECT_EQ(db.QueryInt("SELECT CASE WHEN ?1 = '' THEN 1 ELSE 2 END", ""), 1);

    // Numbered rows of the ledger.
    db.Run("INSERT INTO ledger (user_id, delta, balance, reason, time) VALUES ('Ua', 5, 5, 'signup', 1)");
    db.Run("INSERT INTO ledger (user_id, delta, balance, reason, time) VALUES ('Ua', 5, 10, 'signup', 2)");
    EXPECT_EQ(db.QueryInt("SELECT MAX(id) - MIN(id) FROM ledger"), 1);
    EXPECT_EQ(db.QueryInt("SELECT SUM(delta) FROM ledger WHERE user_id = 'Ua'"), 10);
    // Times in nanoseconds need all 64 bits.
    db.Run("UPDATE users SET lastlogin = ? WHERE id = 'Ua'", std::int64_t{1} << 62);
    EXPECT_EQ(db.QueryInt("SELECT lastlogin FROM users WHERE id = 'Ua'"), std::int64_t{1} << 62);
    EXPECT_FALSE(db.QueryInt("SELECT gold FROM users WHERE id = 'nobody'"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SchemaTest, ::testing::Values(Database::Kind::Sqlite, Database::Kind::Postgres),
                         [](const auto& info) { return info.param == Database::Kind::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
} // namespace quadlo::server::store
