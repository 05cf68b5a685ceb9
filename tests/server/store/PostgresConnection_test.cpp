#include "server/store/PostgresConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "server/store/Database.h"
#include "server/store/Schema.h"
#include "tests/server/support/PostgresServer.h"

namespace quadlo::server::store {
namespace {

using server::testing::PostgresServer;

TEST(PostgresConnection, ShowsNoPasswordOfTheUrl)
{
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://quadlo:s3cret@db.example:5432/quadlo", "postgresql://quadlo:***@db.example:5432/quadlo"},
        {"postgresql://quadlo:p@ss@db/quadlo", "postgresql://quadlo:***@db/quadlo"},
        {"postgres://quadlo@db/quadlo?password=s3cret&sslmode=require",
         "postgres://quadlo@db/quadlo?password=***&sslmode=require"},
        {"postgresql://quadlo@/quadlo?host=/tmp/x", "postgresql://quadlo@/quadlo?host=/tmp/x"},
        {"postgresql:///quadlo", "postgresql:///quadlo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostgresConnection::Redacted(c.url), c.shown) << c.url;
}

TEST(PostgresConnection, RefusesAnUnreachableDatabaseWithoutShowingItsPassword)
{
    try {
        Database db("postgresql://quadlo:s3cret@/nowhere?host=/nonexistent-folder&connect_timeout=2");
        FAIL() << "opened a database that does not exist";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("***"), std::string::npos) << error.what();
    }
}

// A restarted database breaks the connection: what ran then fails, nothing half-done stays, and the
// next statement works on a new connection.
TEST(PostgresConnection, OpensAgainAfterTheDatabaseRestarted)
{
    auto& server = PostgresServer::Shared();
    Database db(server.Database("quadlo-restart-" + std::to_string(getpid())));
    Migrate(db);
    db.Run("INSERT INTO users (id, secret_hash, nick, nick_key, created, lastlogin, gold) VALUES ('A', 'a', 'n', "
           "'n', 1, 1, 5)");
    auto gold = [&] { return db.QueryInt("SELECT gold FROM users WHERE id = 'A'"); };
    EXPECT_EQ(gold(), 5);
    {
        Transaction transaction(db);
        db.Run("UPDATE users SET gold = 6 WHERE id = 'A'");
        server.Restart();
        EXPECT_THROW(db.Run("UPDATE users SET gold = 7 WHERE id = 'A'"), Error);
        EXPECT_THROW(transaction.Commit(), Error);
    }
    EXPECT_EQ(gold(), 5);
    server.Restart();
    EXPECT_THROW(gold(), Error); // the statement that met the broken connection
    EXPECT_EQ(gold(), 5);
    db.Run("UPDATE users SET gold = 8 WHERE id = 'A'");
    EXPECT_EQ(gold(), 8);
}

} // namespace
} // namespace quadlo::server::store
