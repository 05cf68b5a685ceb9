/*
 * Checks FriendsApi against a real server process in three steps: the path each operation
 * requests, the decoding of the answers, and the reporting of failures. The path test looks only
 * at what was sent, so it needs no real friends. The decoding test registers a second player and
 * takes one friendship from adding through a challenge to removal, each step relying on the one
 * before. Failures must return their status and appear once in the log under the operation's name,
 * without touching the api's last error.
 */
#include "backend/FriendsApi.h"

#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quadlo::backend {
namespace {

using testing::Account;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

TEST(FriendsApi, EachOperationRequestsItsPathUnderTheLoggedInUser)
{
    ServerProcess server;
    Account account(server);
    FriendsApi& friends = account.device.friends;
    auto& d = account.device;
    struct Case {
        // The operations answer with different types; wrapping each in a call that returns bool
        // lets one table hold them all.
        std::function<bool()> send;
        std::string seen; // U is the user id
    };
    // Text from the caller is percent-encoded both in the query and in the path: a space becomes
    // %20 and an ampersand %26, so "f 1" stays one path segment, f%201.
    const Case cases[] = {
        {[&] { return d.Settle(friends.Search("Anna & Bo")); }, "GET /user/U/friends/search?v=Anna%20%26%20Bo"},
        {[&] { return d.Settle(friends.List()); }, "GET /user/U/friends/list"},
        {[&] { return d.Settle(friends.Add("f 1")); }, "GET /user/U/friends/f%201/add"},
        {[&] { return d.Settle(friends.Remove("f")); }, "GET /user/U/friends/f/remove"},
        {[&] { return d.Settle(friends.Connections()); }, "GET /user/U/friends/connections"},
        {[&] { return d.Settle(friends.ChallengeNew("f", 3)); }, "GET /user/U/challenge/f/new/3"},
        {[&] { return d.Settle(friends.ChallengeUpdate("f")); }, "GET /user/U/challenge/f/update"},
        {[&] { return d.Settle(friends.ChallengeReject("f")); }, "GET /user/U/challenge/f/reject"},
        {[&] { return d.Settle(friends.ChallengeMatch("f")); }, "GET /user/U/challenge/f/match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen);
        // Counting before and after shows that an operation sends exactly one request, which is
        // then the last in the list.
        const auto before = server.Requests().size();
        ASSERT_TRUE(c.send());
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method + " " + requests.back().target, testing::WithUser(c.seen, account.id));
    }
}

TEST(FriendsApi, ASearchTextWithSpacesAndAmpersandReachesTheServerIntact)
{
    ServerProcess server;
    Account account(server);
    Player anna = RegisterPlayer(server, "Anna & Bo");
    // A bare ampersand would end the v parameter and shorten the search text. This player is there
    // as a possible wrong hit for such a text, so the single entry expected below has to be the
    // full name.
    RegisterPlayer(server, "Anna");
    auto found = account.device.Take(account.device.friends.Search("Anna & Bo"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->entries.size(), 1u);
    EXPECT_EQ(found->entries[0].id, anna.id);
    EXPECT_EQ(found->entries[0].nick, "Anna & Bo");
}

TEST(FriendsApi, DecodesFriendListsConnectionsAndChallenges)
{
    ServerProcess server;
    Account account(server);
    auto& d = account.device;
    FriendsApi& friends = d.friends;
    Player bo = RegisterPlayer(server, "Bo Friend");

    ASSERT_TRUE(d.Take(friends.Add(bo.id)));
    auto list = d.Take(friends.List());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 1u);
    EXPECT_EQ(list->entries[0].id, bo.id);
    EXPECT_EQ(list->entries[0].nick, "Bo Friend");
    EXPECT_GT(list->entries[0].level, 0);

    auto sent = d.Take(friends.ChallengeNew(bo.id, 0));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->challenge.initiatorId, account.id);
    // The challenge waits on the player who was challenged, not on the one who sent it.
    EXPECT_EQ(sent->challenge.waitingOnUser, bo.id);
    EXPECT_TRUE(sent->challenge.active);
    EXPECT_GT(sent->challenge.lastUpdate, 0);

    auto connections = d.Take(friends.Connections());
    ASSERT_TRUE(connections);
    ASSERT_EQ(connections->items.size(), 1u);
    const auto& item = connections->items[0];
    // Either player may come first in a connection, so both orders are accepted.
    EXPECT_TRUE((item.id1 == account.id && item.id2 == bo.id) || (item.id1 == bo.id && item.id2 == account.id));
    // The connection list must carry the same challenge, field for field, as the answer to
    // ChallengeNew.
    EXPECT_EQ(item.challenge, sent->challenge);

    auto taken = d.Take(friends.ChallengeUpdate(bo.id));
    ASSERT_TRUE(taken);
    auto rejected = d.Take(friends.ChallengeReject(bo.id));
    ASSERT_TRUE(rejected);
    // Rejecting leaves the challenge in the answer but makes it inactive. The friendship itself
    // lasts until Remove below.
    EXPECT_FALSE(rejected->challenge.active);

    ASSERT_TRUE(d.Take(friends.Remove(bo.id)));
    auto empty = d.Take(friends.List());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

TEST(FriendsApi, AFailureIsLoggedUnderItsNameAndLeavesLastErrorAlone)
{
    ServerProcess server;
    Account account(server);
    auto& d = account.device;
    FriendsApi& friends = d.friends;
    d.Frame(4);
    struct Case {
        const char* name;
        std::function<core::Error()> fail;
        int status;
    };
    // An unknown id is not found when adding a friend, but forbidden when challenging, since a
    // challenge to it has no friendship behind it.
    const Case cases[] = {
        {"Friends.Add", [&] { return d.Failure(friends.Add("NOBODY")); }, 404},
        {"Friends.ChallengeNew", [&] { return d.Failure(friends.ChallengeNew("NOBODY", 0)); }, 403},
        {"Friends.ChallengeUpdate", [&] { return d.Failure(friends.ChallengeUpdate("NOBODY")); }, 403},
        {"Friends.ChallengeReject", [&] { return d.Failure(friends.ChallengeReject("NOBODY")); }, 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fail().status, c.status);
        // The count of 1 rules out both a missing entry and a second one for the same failure.
        EXPECT_EQ(d.CountLog(std::string(c.name) + ": HTTP " + std::to_string(c.status)), 1);
    }

    // Without the session every operation fails, each under its own name.
    d.api.SetSessionToken("");
    // These are the five operations the first table leaves out, so together the two tables cover
    // all nine used in the path test.
    const std::pair<const char*, std::function<core::Error()>> refused[] = {
        {"Friends.Search", [&] { return d.Failure(friends.Search("x")); }},
        {"Friends.List", [&] { return d.Failure(friends.List()); }},
        {"Friends.Remove", [&] { return d.Failure(friends.Remove("x")); }},
        {"Friends.Connections", [&] { return d.Failure(friends.Connections()); }},
        {"Friends.ChallengeMatch", [&] { return d.Failure(friends.ChallengeMatch("x")); }},
    };
    for (const auto& [name, fail] : refused) {
        SCOPED_TRACE(name);
        // Any client error will do here; the exact status is not part of what is checked.
        EXPECT_EQ(fail().status / 100, 4);
        // CountLog looks for a piece of text, so "HTTP 4" matches whichever 4xx status was logged.
        EXPECT_EQ(d.CountLog(std::string(name) + ": HTTP 4"), 1);
    }
    // Checked once at the end, this covers the failures of both tables.
    EXPECT_EQ(d.api.LastError(), 0);
}

} // namespace
} // namespace quadlo::backend
