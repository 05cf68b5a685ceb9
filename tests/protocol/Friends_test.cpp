/*
 * Pins the JSON of the friends list and of the connections between two players, including the
 * challenge and win counts nested in a connection. ExpectGolden compares in both directions; a
 * last case decodes a connection that carries no challenge.
 */
#include "protocol/Friends.h"

#include <gtest/gtest.h>

#include "Golden.h"

namespace quadlo::wire {
namespace {

TEST(FriendsListResponse, MatchesItsWireText)
{
    // The second friend has an empty country and a last login of 0. Both keys must still be
    // written, since the text is compared exactly.
    testing::ExpectGolden(
        FriendsListResponse{{{"CCC222DDD", "Bob", "FR", 4, 1700000000000000001}, {"EEE333FFF", "Cy", "", 1, 0}}},
        R"({"entries":[{"id":"CCC222DDD","nick":"Bob","country":"FR","level":4,"lastlogin":1700000000000000001},)"
        R"({"id":"EEE333FFF","nick":"Cy","country":"","level":1,"lastlogin":0}]})");
}

TEST(FriendConnections, MatchesItsWireText)
{
    // The last digit of lastUpdate matters: doubles of this size lie 256 apart, so a detour
    // through floating point would lose the final 2.
    FriendConnection connection{
        "AAA111BBB", "CCC222DDD", {"AAA111BBB", 3, "g-5", true, "CCC222DDD", 1700000000000000002}, {2, 1, 3}};
    testing::ExpectGolden(FriendConnections{{connection}},
                          R"({"items":[{"id1":"AAA111BBB","id2":"CCC222DDD",)"
                          R"("challenge":{"initiatorId":"AAA111BBB","stage":3,"matchId":"g-5","active":true,)"
                          R"("waitingOnUser":"CCC222DDD","lastUpdate":1700000000000000002},)"
                          R"("stats":{"wins1":2,"wins2":1,"games":3}}]})");
    // A challenge encoded alone must give the same text as when nested in a connection.
    testing::ExpectGolden(connection.challenge,
                          R"({"initiatorId":"AAA111BBB","stage":3,"matchId":"g-5","active":true,)"
                          R"("waitingOnUser":"CCC222DDD","lastUpdate":1700000000000000002})");
}

TEST(FriendConnection, WithoutChallengeDecodesToAnInactiveOne)
{
    // An absent challenge is no error: the default one is inactive, so active is the member to
    // test for its presence.
    auto decoded = Decode<FriendConnection>(R"({"id1":"a","id2":"b"})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_FALSE(decoded.value.challenge.active);
    EXPECT_EQ(decoded.value.challenge.initiatorId, "");
}

} // namespace
} // namespace quadlo::wire
