/*
 * Checks the route table from both sides: the path builders and FormatPath turn arguments into a
 * target, and MatchRoute turns a target back into a route and its decoded arguments. Percent
 * encoding ties the two together, because an argument may contain the very characters that
 * separate segments and query values. Further tests cover which route wins when several fit, how
 * numbers are parsed, and how secrets are blanked out of a target.
 */
#include "protocol/Routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::wire {
namespace {

// Counts opening braces, one per placeholder; the comparison adds 1 or 0.
int ArgCount(std::string_view pattern)
{
    int count = 0;
    for (char c : pattern)
        count += c == '{';
    return count;
}

TEST(Routes, PathsFollowTheUrlTemplates)
{
    struct Case {
        std::string built;
        const char* expected;
    };
    // Several rows pin edge cases: an empty user id keeps its empty segment ("/user//focus/0"), a
    // whole float loses its fraction (3.0f gives "3"), and -0.1f gives "-0.1" without the digits
    // that widening to double would show.
    const Case cases[] = {
        {path::GoldPurchased("u"), "/user/u/gold/purchased"},
        {path::ClaimFreeGold("u"), "/user/u/gold/claimfree"},
        {path::ClaimAdReward("u"), "/user/u/adreward"},
        {path::GetProfile("u"), "/user/u/profile"},
        {path::GetOtherProfile("u", "o"), "/user/u/otherprofile/o"},
        {path::UserLogging("u"), "/user/u/logging"},
        {path::PublicLogging(), "/logging"},
        {path::Focus("u", 1), "/user/u/focus/1"},
        {path::Focus("", 0), "/user//focus/0"},
        {path::Validate("u", "tok"), "/user/u/token/tok/validate"},
        {path::Login("u", "sec", 203), "/user/u/sec/login?v=203"},
        {path::Register(203), "/user/register?v=203"},
        {path::GetTime(), "/time"},
        {path::SetNickname("u", "Ann & Bob"), "/user/u/nick?v=Ann%20%26%20Bob"},
        {path::SetSSO("u"), "/user/u/sso"},
        {path::SetPushID("u"), "/user/u/push"},
        {path::Match("u", 2, 0), "/user/u/match/2?d=0"},
        {path::GetGame("u"), "/user/u/game"},
        {path::Move("u", 5), "/user/u/game/move?v=5"},
        {path::Leave("u"), "/user/u/game/leave"},
        {path::Giveup("u"), "/user/u/game/giveup"},
        {path::CameraAngle("u", 3.0f), "/user/u/game/cam?v=3"},
        {path::CameraAngle("u", 2.5f), "/user/u/game/cam?v=2.5"},
        {path::CameraAngle("u", -0.1f), "/user/u/game/cam?v=-0.1"},
        {path::SendChat("u", 10003), "/user/u/game/chat/send?v=10003"},
        {path::GetChat("u", -1), "/user/u/game/chat?v=-1"},
        {path::FriendsSearch("u", "a b&c=d"), "/user/u/friends/search?v=a%20b%26c%3Dd"},
        {path::FriendsList("u"), "/user/u/friends/list"},
        {path::FriendsAdd("u", "f"), "/user/u/friends/f/add"},
        {path::FriendsRemove("u", "f"), "/user/u/friends/f/remove"},
        {path::FriendsConnections("u"), "/user/u/friends/connections"},
        {path::ChallengeNew("u", "f", 3), "/user/u/challenge/f/new/3"},
        {path::ChallengeUpdate("u", "f"), "/user/u/challenge/f/update"},
        {path::ChallengeReject("u", "f"), "/user/u/challenge/f/reject"},
        {path::ChallengeMatch("u", "f"), "/user/u/challenge/f/match"},
        {path::CubeBuy("u", 12), "/user/u/cubes/12/buy"},
        {path::CubeSelect("u", 0), "/user/u/cubes/0/select"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST(Routes, IssuedIdsPassUnchangedAndEverythingElseIsEncoded)
{
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("a/b?c#d%e+f g"), "a%2Fb%3Fc%23d%25e%2Bf%20g");
    // Encoding works byte by byte with upper-case hex, so one two-byte UTF-8 character becomes two
    // escapes.
    EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(path::Login("AAA111BBB", "q-w_e.r~t", 203), "/user/AAA111BBB/q-w_e.r~t/login?v=203");
}

TEST(Routes, EveryRouteMatchesWhatItsPathBuilds)
{
    // The second value holds the characters that split a target, so it survives the round trip
    // only if FormatPath encodes and MatchRoute decodes. The index wraps, so any number of
    // placeholders can be filled.
    const std::string awkward[] = {"AAA111BBB", "a b/c?d&e=f%g+h", "\xC3\xA9t\xC3\xA9", "3"};
    for (const auto& route : Routes()) {
        std::vector<std::string> args;
        for (int n = 0; n < ArgCount(route.pattern); ++n)
            args.push_back(awkward[n % 4]);
        auto target = FormatPath(route.endpoint, args);
        auto match = MatchRoute(target);
        ASSERT_TRUE(match) << route.name << ": " << target;
        EXPECT_EQ(match->endpoint(), route.endpoint) << target;
        EXPECT_EQ(match->args, args) << target;
        // Compares addresses: RouteOf must return the entry in the table itself, not an equal
        // copy.
        EXPECT_EQ(&RouteOf(route.endpoint), &route);
    }
}

TEST(Routes, MethodsArePostExactlyWhereARecordIsSent)
{
    for (const auto& route : Routes()) {
        // These six endpoints are the full list of POST routes. A new route that sends a body must
        // be added here, or the test expects GET.
        bool withBody = route.endpoint == Endpoint::GoldPurchased || route.endpoint == Endpoint::ClaimAdReward ||
            route.endpoint == Endpoint::UserLogging || route.endpoint == Endpoint::PublicLogging ||
            route.endpoint == Endpoint::SetSSO || route.endpoint == Endpoint::SetPushID;
        EXPECT_EQ(route.method, withBody ? Method::Post : Method::Get) << route.name;
    }
}

TEST(Routes, LiteralSegmentsWinOverPlaceholdersFromTheLeft)
{
    struct Case {
        const char* target;
        Endpoint endpoint;
    };
    // "/user/u/match/login" also fits the login route with "match" as the secret, but the literal
    // "match" stands further left than "login" and decides. "/user/u/game/login" has no game route
    // to fit, so it falls back to login with "game" as the secret.
    const Case cases[] = {
        {"/user/u/match/login?v=1", Endpoint::Match},
        {"/user/u/focus/login", Endpoint::Focus},
        {"/user/u/game/login", Endpoint::Login},
        {"/user/register?v=203", Endpoint::Register},
        {"/user/u/game", Endpoint::GetGame},
        {"/user/u/game/chat?v=0", Endpoint::GetChat},
        {"/user/u/game/chat/send?v=2", Endpoint::SendChat},
        {"/pubsub/s3cret", Endpoint::PubSub},
    };
    for (const auto& c : cases) {
        auto match = MatchRoute(c.target);
        ASSERT_TRUE(match) << c.target;
        EXPECT_EQ(match->route->name, RouteOf(c.endpoint).name) << c.target;
    }
}

TEST(Routes, QueryValuesAreFoundByKey)
{
    // The order of query keys does not matter and keys the route does not know are skipped: d=12
    // becomes argument 3 although x comes first.
    auto match = MatchRoute("/user/u/match/4?x=1&d=12&v=9");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Arg(1), "u");
    EXPECT_EQ(match->Arg(2), "4");
    EXPECT_EQ(match->Arg(3), "12");

    // A missing query value does not prevent the match. The argument reads as empty text, and as
    // no value when asked for as a number.
    auto missing = MatchRoute("/user/u/game/move");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Arg(2), "");
    EXPECT_FALSE(missing->IntArg(2));

    // In a query a bare plus means a space, so a real plus has to arrive as %2B.
    auto plus = MatchRoute("/user/u/nick?v=Ann+Lee%2B");
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->Arg(2), "Ann Lee+");

    // When a key is repeated the first value counts.
    auto repeated = MatchRoute("/user/u/game/move?v=1&v=2");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->Arg(2), "1");
}

TEST(Routes, UnknownOrMalformedTargetsMatchNothing)
{
    // Covers a missing leading slash, a trailing slash, too few or too many segments, and broken
    // escapes. A bad escape in the path or in the query rejects the whole target.
    for (const char* target : {"", "time", "/", "/nope", "/time/", "/user/u/profile/extra", "/user/u", "/user/u/gamex",
                               "/user/%zz/profile", "/user/u/nick?v=%4", "/user/%/profile", "/pubsub"}) {
        EXPECT_FALSE(MatchRoute(target)) << target;
    }
}

TEST(Routes, NumericArgumentsParseStrictly)
{
    struct Case {
        const char* value;
        std::optional<std::int64_t> integer;
        std::optional<float> number;
    };
    // The whole text must be a number, so trailing letters and leading spaces give no value. The
    // last row exceeds the 64-bit integer range, about 9.2e18, and so has no integer, but it still
    // fits a float as 1e20.
    const Case cases[] = {
        {"3", 3, 3.0f},
        {"-1", -1, -1.0f},
        {"2.5", std::nullopt, 2.5f},
        {"", std::nullopt, std::nullopt},
        {"3x", std::nullopt, std::nullopt},
        {" 3", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, 1e20f},
    };
    for (const auto& c : cases) {
        // The value is encoded first so that " 3" reaches the parser with its space as "%20".
        auto match = MatchRoute(std::string("/user/u/game/cam?v=") + PercentEncode(c.value));
        ASSERT_TRUE(match) << c.value;
        EXPECT_EQ(match->IntArg(2), c.integer) << c.value;
        EXPECT_EQ(match->FloatArg(2), c.number) << c.value;
    }
}

TEST(Routes, RedactionHidesSecretsAndTokens)
{
    EXPECT_EQ(RedactTarget("/user/u/s3cret/login?v=203"), "/user/u/***/login?v=203");
    EXPECT_EQ(RedactTarget("/user/u/token/t0ken/validate"), "/user/u/token/***/validate");
    EXPECT_EQ(RedactTarget("/pubsub/s3cret"), "/pubsub/***");
    EXPECT_EQ(RedactTarget("/user/u/profile"), "/user/u/profile");
    // With "login" misspelt no route matches, so nothing tells which segment is the secret;
    // everything after "/user/" is cut. The unmatched target below keeps its path but loses its
    // query.
    EXPECT_EQ(RedactTarget("/user/u/s3cret/logn?v=1"), "/user/...");
    EXPECT_EQ(RedactTarget("/nope?secret=1"), "/nope");
}

TEST(Routes, PubSubUrlAppendsTheEncodedKeyToTheBase)
{
    // A base with or without a trailing slash gives exactly one slash before the key. The slash
    // inside "a/b" is encoded, so the key stays one segment and matches back as a single argument.
    EXPECT_EQ(PubSubUrl("ws://127.0.0.1:8080/pubsub", "s3-c_r"), "ws://127.0.0.1:8080/pubsub/s3-c_r");
    EXPECT_EQ(PubSubUrl("wss://example.test/pubsub/", "a/b"), "wss://example.test/pubsub/a%2Fb");
    auto match = MatchRoute("/pubsub/a%2Fb");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Arg(1), "a/b");
}

TEST(Routes, WrongArgumentCountIsAProgrammingError)
{
    // One argument is too few for Match, which takes three, and too many for GetTime, which takes
    // none.
    std::vector<std::string> one{"u"};
    EXPECT_THROW(FormatPath(Endpoint::Match, one), std::invalid_argument);
    EXPECT_THROW(FormatPath(Endpoint::GetTime, one), std::invalid_argument);
}

} // namespace
} // namespace quadlo::wire
