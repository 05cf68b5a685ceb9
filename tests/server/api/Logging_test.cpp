/*
 * Sends batches of client log messages to the public and the per-player route and counts what
 * reaches the logs table. Oversized input is mostly answered with success and shortened or
 * dropped, while malformed input is refused. The tests stop the server before they query its
 * database, so the counts describe its final state.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/Wire.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

// valueSize sets the length of one variable in each message, which lets a test grow the body
// without adding messages: 400 messages of 500 characters exceed 200,000 bytes.
std::string Batch(int messages, std::size_t valueSize = 4)
{
    wire::LoggingRequest request;
    for (int i = 0; i < messages; ++i)
        request.msgs.push_back({"state-change", {{"game-time", "1"}, {"new", std::string(valueSize, 'x')}}});
    return wire::Encode(request);
}

TEST(Logging, PublicAndUserBatchesAreStored)
{
    TestServer server;
    auto player = Register(server);
    EXPECT_EQ(server.Client().Post(wire::path::PublicLogging(), Batch(2)).status, 200);
    EXPECT_EQ(player.Post(wire::path::UserLogging(player.id), Batch(3)).status, 200);
    server.Terminate();
    // Messages from the public route are stored with an empty user id, which keeps them apart from
    // those of a player.
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM logs WHERE user_id = ''"), 2);
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM logs WHERE user_id = '" + player.id + "'"), 3);
}

TEST(Logging, BatchesBeyondTheCapsAreTrimmedAndStillSucceed)
{
    TestServer server;
    auto player = Register(server);
    auto path = wire::path::UserLogging(player.id);
    EXPECT_EQ(player.Post(path, Batch(150)).status, 200);
    auto big = Batch(400, 500); // far beyond the usual 64 KiB body limit
    ASSERT_GT(big.size(), 150'000u);
    EXPECT_EQ(player.Post(path, big).status, 200);
    // These batches offer 2500 messages, enough to reach the daily cap of 2000 however many of the
    // earlier ones were kept.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(player.Post(path, Batch(100)).status, 200);
    server.Terminate();
    auto db = server.DbPath();
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM logs"), 2000) << "the daily cap of a player";
    EXPECT_EQ(QueryInt(db, "SELECT MAX(LENGTH(vars)) < 700 FROM logs"), 1) << "long values are cut";
}

TEST(Logging, ABatchTooLargeToReadIsDroppedWithSuccess)
{
    TestServer server;
    auto player = Register(server);
    // 4000 values of 500 characters make about 2 MB, well over the 1 MiB the next line requires.
    auto huge = Batch(4000, 500);
    ASSERT_GT(huge.size(), 1024u * 1024u);
    EXPECT_EQ(player.Post(wire::path::UserLogging(player.id), huge).status, 200);
    EXPECT_EQ(server.Client().Post(wire::path::PublicLogging(), huge).status, 200);
    // The session is still checked for a batch that would be dropped, so a missing token gives 401
    // and not the quiet success.
    EXPECT_EQ(server.Client().Post(wire::path::UserLogging(player.id), huge).status, 401);
    EXPECT_EQ(player.Post(wire::path::SetSSO(player.id), huge).status, 413) << "only log batches are dropped";
    EXPECT_EQ(player.Post(wire::path::UserLogging(player.id), Batch(1)).status, 200) << "the connection goes on";
    server.Terminate();
    // The single row comes from the small batch; nothing of the huge ones was stored in part.
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM logs"), 1);
}

TEST(Logging, OldLogsAreDeletedAfterAMonth)
{
    TestServer server;
    EXPECT_EQ(server.Client().Post(wire::path::PublicLogging(), Batch(3)).status, 200);
    server.Advance(std::chrono::hours(24 * 29));
    EXPECT_EQ(server.Client().Post(wire::path::PublicLogging(), Batch(2)).status, 200);
    // The first three messages are now 31 days old and must be gone; the other two are 2 days old
    // and stay.
    server.Advance(std::chrono::hours(24 * 2));
    server.Terminate();
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM logs"), 2);
}

TEST(Logging, MalformedBatchesAreRefused)
{
    TestServer server;
    // The bodies fail at different depths: no text, cut-off JSON, a msgs that is no array, and a
    // message whose msg is a number.
    for (const char* body : {"", "{", R"({"msgs":5})", R"({"msgs":[{"msg":3}]})"}) {
        SCOPED_TRACE(body);
        auto answer = server.Client().Post(wire::path::PublicLogging(), body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_TRUE(answer.Json().contains("error"));
    }
}

} // namespace
} // namespace quadlo::server::testing
