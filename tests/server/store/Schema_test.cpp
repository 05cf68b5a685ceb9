#include "server/store/Schema.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "server/store/Database.h"

namespace quadlo::server::store {
namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = std::filesystem::temp_directory_path() /
            ("quadlo-schema-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        _path = (_folder / "sub" / "quadlo.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path _folder;
    std::string _path;
};

TEST_F(SchemaTest, MigratesANewFileAndIsANoOpTheSecondTime)
{
    {
        Database db(_path);
        Migrate(db);
        EXPECT_EQ(db.QueryInt("SELECT version FROM schema_version"), LatestSchemaVersion());
        db.Run("INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, gold) VALUES ('U', 'h', 'n', "
               "'n', 1, 1, 5)");
    }
    Database db(_path);
    Migrate(db);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(db.QueryInt("SELECT gold FROM users WHERE id = 'U'"), 5);
}

TEST_F(SchemaTest, RefusesADatabaseOfANewerServer)
{
    {
        Database db(_path);
        Migrate(db);
        db.Run("UPDATE schema_version SET version = ?", LatestSchemaVersion() + 1);
    }
    Database db(_path);
    EXPECT_THROW(Migrate(db), Error);
}

TEST_F(SchemaTest, GoldCanNeverBeStoredBelowZero)
{
    Database db(_path);
    Migrate(db);
    db.Run("INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, gold) VALUES ('U', 'h', 'n', 'n', "
           "1, 1, 5)");
    EXPECT_THROW(db.Run("UPDATE users SET gold = -1 WHERE id = 'U'"), ConstraintError);
    EXPECT_EQ(db.QueryInt("SELECT gold FROM users WHERE id = 'U'"), 5);
}

TEST_F(SchemaTest, AnUncommittedTransactionLeavesNothingBehind)
{
    Database db(_path);
    Migrate(db);
    {
        Transaction transaction(db);
        db.Run("INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, gold) VALUES ('U', 'h', 'n', "
               "'n', 1, 1, 5)");
    }
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM users"), 0);
    {
        Transaction transaction(db);
        db.Run("INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, gold) VALUES ('U', 'h', 'n', "
               "'n', 1, 1, 5)");
        transaction.Commit();
    }
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM users"), 1);
    EXPECT_EQ(db.QueryInt("PRAGMA synchronous"), 2); // FULL: a commit is on disk before it returns
}

} // namespace
} // namespace quadlo::server::store
