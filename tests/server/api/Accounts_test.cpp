/*
 * Tests accounts over HTTP: registration, login, sessions, nicknames, profiles and linked ids.
 * Each test starts its own server, registers players and judges the answers by status and JSON,
 * sometimes looking into the database directly. Time-dependent tests move the server's clock with
 * Advance instead of waiting, which is why they can compare times exactly. Two statuses recur: on
 * user routes 401 means no live session, while 403 means a live session of somebody else.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Wire.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

using namespace std::chrono_literals;
constexpr std::chrono::hours Day{24};

// The default build suits servers started without a minimum; tests of the minimum pass their own
// number.
std::string LoginPath(const Player& p, int build = 203)
{
    return wire::path::Login(p.id, p.secret, build);
}

TEST(Accounts, RegisterGivesAnIdASecretASessionAndTheStartingAccount)
{
    TestServer server;
    auto player = Register(server);
    // Nine characters from an alphabet without 0, 1, I, L and O, which are easily confused.
    // regex_match must cover the whole string, so extra characters fail too.
    EXPECT_TRUE(std::regex_match(player.id, std::regex("[2-9A-HJKMNP-Z]{9}"))) << player.id;
    // The secret and the token both travel inside URL paths, and these characters need no escaping
    // there.
    EXPECT_TRUE(std::regex_match(player.secret, std::regex("[A-Za-z0-9_-]{40,}"))) << player.secret;
    EXPECT_TRUE(std::regex_match(player.token, std::regex("[A-Za-z0-9_-]{40,}"))) << player.token;
    EXPECT_NE(player.secret, player.token);

    auto profile = player.Profile();
    EXPECT_EQ(profile["userId"], player.id);
    EXPECT_EQ(profile["secretId"], "");
    EXPECT_EQ(profile["gameId"], "");
    EXPECT_EQ(profile["priv"]["resources"]["gold"], 1000);
    EXPECT_EQ(profile["priv"]["resources"]["lastfreetime"], 0);
    EXPECT_EQ(profile["cubes"]["inventory"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(profile["info"]["cubeid"], 0);
    // Registering counts as a login, so the time is already set.
    EXPECT_EQ(profile["info"]["lastlogin"], server.Now());
    EXPECT_EQ(profile["friends"]["entries"], nlohmann::json::array());
    EXPECT_NE(Register(server).id, player.id);
}

TEST(Accounts, BuildNumbersBelowTheMinimumGet426)
{
    TestServer server({"--min-build", "205"});
    auto client = server.Client();
    EXPECT_EQ(client.Get(wire::path::Register(204)).status, 426);
    // A missing build number is a malformed request, 400, and is not treated as an old build.
    EXPECT_EQ(client.Get("/user/register").status, 400);
    auto made = client.Get(wire::path::Register(205));
    ASSERT_EQ(made.status, 200);
    // Logging in takes only the id and the secret, so the player is put together from the
    // registration answer.
    Player player{made.Json()["uniqueUserId"], made.Json()["secretId"], "", server.Client()};
    // The build is checked again at each login: an account made with 205 is still refused from
    // 204.
    EXPECT_EQ(client.Get(LoginPath(player, 204)).status, 426);
    EXPECT_EQ(client.Get(LoginPath(player, 205)).status, 200);
}

TEST(Accounts, LoginChecksTheSecretAndNeverLocksOut)
{
    TestServer server;
    auto player = Register(server);
    auto client = server.Client();
    // Twenty wrong secrets in a row must not keep the right one, tried below, from working.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(client.Get(wire::path::Login(player.id, "wrong" + std::to_string(i), 203)).status, 401);
    // An unknown id gets the same 401 as a wrong secret, so the status does not reveal which ids
    // exist.
    EXPECT_EQ(client.Get(wire::path::Login("ZZZZZZZZZ", player.secret, 203)).status, 401);
    auto login = client.Get(LoginPath(player));
    ASSERT_EQ(login.status, 200);
    auto token = login.Json()["token"].get<std::string>();
    EXPECT_NE(token, player.token);
    // Both sessions work: a second device or a re-login does not end the first.
    EXPECT_EQ(client.Get(wire::path::GetProfile(player.id), token).status, 200);
    EXPECT_EQ(client.Get(wire::path::GetProfile(player.id), player.token).status, 200);
}

TEST(Accounts, ValidateAcceptsOnlyTheUsersLiveToken)
{
    TestServer server;
    auto alice = Register(server);
    auto bob = Register(server);
    auto client = server.Client();
    EXPECT_EQ(client.Get(wire::path::Validate(alice.id, alice.token)).status, 200);
    // Bob's token is live but not Alice's. This route answers 401 for it, where the other user
    // routes answer 403.
    EXPECT_EQ(client.Get(wire::path::Validate(alice.id, bob.token)).status, 401);
    EXPECT_EQ(client.Get(wire::path::Validate(alice.id, "garbage")).status, 401);
    EXPECT_EQ(client.Get(wire::path::Validate("ZZZZZZZZZ", alice.token)).status, 401);
}

TEST(Accounts, ValidateAnswers426ForASessionOfABuildNowTooOld)
{
    std::string folder, id, token;
    {
        TestServer server;
        // Keeps the data when the first server goes out of scope, so the second can open the same
        // session. The test then has to remove the folder itself.
        server.KeepFolder();
        folder = server.Folder();
        auto player = Register(server);
        id = player.id;
        token = player.token;
    }
    // The token is still known, but its session was opened by a build below 204, so the answer is
    // 426 and not 401.
    TestServer server({"--min-build", "204"}, folder);
    auto client = server.Client();
    EXPECT_EQ(client.Get(wire::path::Validate(id, token)).status, 426);
    std::filesystem::remove_all(folder);
}

TEST(Accounts, TokensExpireAfterADayUnused)
{
    TestServer server;
    auto player = Register(server);
    // Two steps of 23 hours 59 minutes add up to almost two days since registration. The second
    // request succeeds only because the first one restarted the day.
    server.Advance(Day - 1min);
    EXPECT_EQ(player.User("/profile").status, 200);
    server.Advance(Day - 1min);
    EXPECT_EQ(player.User("/profile").status, 200); // each use keeps it alive
    server.Advance(Day + 1s);
    EXPECT_EQ(player.User("/profile").status, 401);
    EXPECT_EQ(server.Client().Get(wire::path::Validate(player.id, player.token)).status, 401);
    // Only the session has expired; the secret still opens a new one.
    EXPECT_EQ(server.Client().Get(LoginPath(player)).status, 200);
}

TEST(Accounts, ExpiredSessionsAreForgotten)
{
    TestServer server;
    auto stale = Register(server);
    server.Advance(12h);
    auto fresh = Register(server);
    // The clock now stands 24 hours and 2 minutes after the first registration but only 12 hours
    // and 2 minutes after the second, so just one session is past its day.
    server.Advance(12h + 2min);
    server.Terminate();
    // Looks for the row itself: an expired session must be deleted, not merely refused.
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM sessions WHERE user_id = '" + stale.id + "'"), 0);
    EXPECT_EQ(QueryInt(server.DbPath(), "SELECT COUNT(*) FROM sessions WHERE user_id = '" + fresh.id + "'"), 1);
}

TEST(Accounts, LastLoginFollowsLoginValidateAndFocus)
{
    TestServer server;
    auto player = Register(server);
    auto client = server.Client();
    // Reads through the profile route, which must not change the value itself; the last check of
    // this test confirms that.
    auto lastlogin = [&] { return player.Profile()["info"]["lastlogin"].get<std::int64_t>(); };
    const std::vector<std::string> signsOfLife = {LoginPath(player), wire::path::Validate(player.id, player.token),
                                                  wire::path::Focus(player.id, 1), wire::path::Focus(player.id, 0)};
    for (const auto& path : signsOfLife) {
        // Cuts the path off before the secret so that a failure message does not print it. A path
        // without the secret is shown whole.
        SCOPED_TRACE(path.substr(0, path.find(player.secret)));
        // Advance returns the new time. The hourly steps make each sign of life distinguishable
        // from the one before.
        auto now = server.Advance(1h);
        EXPECT_EQ(client.Get(path, player.token).status, 200);
        EXPECT_EQ(lastlogin(), now);
    }
    // Fetching the profile alone is no sign of life.
    server.Advance(1h);
    EXPECT_NE(lastlogin(), server.Now());
}

// Every route of a user but register, login and validate needs that user's live session.
TEST(Accounts, EveryUserRouteNeedsTheUsersOwnSession)
{
    TestServer server;
    auto alice = Register(server);
    auto bob = Register(server);
    auto client = server.Client();
    int checked = 0;
    for (const auto& route : wire::Routes()) {
        using wire::Endpoint;
        // These six are exempt from the check below. The final count subtracts the same number, so
        // both must change together.
        if (route.endpoint == Endpoint::Register || route.endpoint == Endpoint::Login ||
            route.endpoint == Endpoint::Validate || route.endpoint == Endpoint::GetTime ||
            route.endpoint == Endpoint::PublicLogging || route.endpoint == Endpoint::PubSub)
            continue;
        std::vector<std::string> args = {alice.id, bob.id, "1"};
        // Keeps as many arguments as the pattern has placeholders: with one, only Alice's id
        // remains. Her id comes first because the route's user is the first placeholder.
        args.resize(static_cast<std::size_t>(std::count(route.pattern.begin(), route.pattern.end(), '{')));
        auto path = wire::FormatPath(route.endpoint, args);
        auto method = route.method == wire::Method::Get ? "GET" : "POST";
        SCOPED_TRACE(path);
        EXPECT_EQ(client.Request(method, path, "{}", "").status, 401);
        EXPECT_EQ(client.Request(method, path, "{}", "not-a-token").status, 401);
        EXPECT_EQ(client.Request(method, path, "{}", bob.token).status, 403);
        // The generic arguments and the empty object may be invalid for a route, so a refusal is
        // fine here; only a server error fails.
        EXPECT_LT(client.Request(method, path, "{}", alice.token).status, 500);
        ++checked;
    }
    // Catches a route skipped by mistake, and an exempt endpoint that gains a second route.
    EXPECT_EQ(checked, static_cast<int>(wire::Routes().size()) - 6);
}

TEST(Accounts, NicknamesAreTrimmedAndChecked)
{
    TestServer server;
    auto player = Register(server);
    struct Case {
        std::string sent;
        int status;
        std::string kept;
    };
    // Trimming comes before the length check: "  Ann  " is kept as three characters, while three
    // spaces become nothing and are refused. Lengths from 3 to 20 pass; 2 and 21 do not.
    const Case cases[] = {
        {"  Ann  ", 200, "Ann"},
        {"Zoë", 200, "Zoë"},
        {"日本語", 200, "日本語"},
        {"a & b + c", 200, "a & b + c"},
        {std::string(20, 'x'), 200, std::string(20, 'x')},
        {"ab", 400, ""},
        {"   ", 400, ""},
        {std::string(21, 'x'), 400, ""},
        {"bad\x01nick", 400, ""},
        {"tab\tinside", 400, ""},
        {"\xff\xfe\xfd", 400, ""},
    };
    // Tracks the last accepted nickname, as a refused one must leave it alone. After "ab" is
    // refused, the profile still shows the twenty x's.
    std::string current = player.Profile()["info"]["nick"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        auto answer = player.Get(wire::path::SetNickname(player.id, c.sent));
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 200) {
            current = c.kept;
            EXPECT_EQ(answer.Json()["info"]["nick"], c.kept);
            EXPECT_EQ(answer.Json()["priv"]["resources"]["gold"], 1000); // the whole record comes back
        }
        EXPECT_EQ(player.Profile()["info"]["nick"], current);
    }
}

TEST(Accounts, OtherProfileShowsAnotherPlayersPublicInfo)
{
    TestServer server;
    auto alice = Register(server, "Alice");
    auto bob = Register(server);
    auto info = bob.Get(wire::path::GetOtherProfile(bob.id, alice.id));
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.Json()["nick"], "Alice");
    EXPECT_EQ(info.Json()["level"], 1);
    // Gold belongs to the private part of a profile and must not reach other players.
    EXPECT_FALSE(info.Json().contains("gold"));
    EXPECT_EQ(bob.Get(wire::path::GetOtherProfile(bob.id, "ZZZZZZZZZ")).status, 404);
}

TEST(Accounts, ProfilesAreReadWhileAChangeWaitsForTheDatabase)
{
    TestServer server;
    auto player = Register(server, "Before");
    auto other = Register(server, "Other");
    std::atomic<bool> answered{false};
    int status = 0;
    // Declared outside the block so that it can be joined after the lock is released. Joining
    // inside would wait forever, because the change itself waits for that lock.
    std::thread change;
    {
        WriteLock held(server.DbPath());
        change = std::thread([&] {
            // The thread uses its own connection, since the main thread sends through the player's
            // client meanwhile.
            HttpClient http(server.Port());
            status = http.Get(wire::path::SetNickname(player.id, "After"), player.token).status;
            // Set after the status. The plain int is read only after the join, so it needs no
            // atomic.
            answered = true;
        });
        std::this_thread::sleep_for(200ms); // the change reaches the server and waits for the lock
        auto own = player.Get(wire::path::GetProfile(player.id));
        auto theirs = other.Get(wire::path::GetOtherProfile(other.id, player.id));
        // Checked after both reads have returned, which shows that they did not queue behind the
        // waiting change.
        EXPECT_FALSE(answered) << "the change is still waiting";
        ASSERT_EQ(own.status, 200);
        EXPECT_EQ(own.Json()["info"]["nick"], "Before");
        ASSERT_EQ(theirs.status, 200);
        EXPECT_EQ(theirs.Json()["nick"], "Before");
        EXPECT_EQ(other.Get(wire::path::GetProfile(player.id)).status, 403) << "the session is still checked";
    }
    change.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(player.Profile()["info"]["nick"], "After") << "a read after the answer sees the change";
}

TEST(Accounts, SocialIdsAndPushIdAnswerTheWholeProfile)
{
    TestServer server;
    auto player = Register(server);
    auto linked = player.Post(wire::path::SetSSO(player.id), R"({"gamecenterId":"","googleSignInId":"g-123"})");
    ASSERT_EQ(linked.status, 200);
    EXPECT_EQ(linked.Json()["socialLogins"]["googleSignInId"], "g-123");
    EXPECT_EQ(linked.Json()["userId"], player.id);
    auto pushed = player.Post(wire::path::SetPushID(player.id), R"({"id":"device-token","platform":"fcm"})");
    ASSERT_EQ(pushed.status, 200);
    // Setting the push id must keep the social id linked before it.
    EXPECT_EQ(pushed.Json()["socialLogins"]["googleSignInId"], "g-123");
    EXPECT_EQ(pushed.Json()["priv"]["resources"]["gold"], 1000);

    // In turn: no body, text that is not JSON, an array instead of an object, and a number where a
    // string belongs.
    for (const char* body : {"", "not json", "[1,2]", R"({"googleSignInId":5})"}) {
        SCOPED_TRACE(body);
        auto bad = player.Post(wire::path::SetSSO(player.id), body);
        EXPECT_EQ(bad.status, 400);
        EXPECT_TRUE(bad.Json().contains("error"));
    }
}

TEST(Accounts, TextThatIsNotUtf8IsRefusedAndStoredTextIsCutBetweenCharacters)
{
    TestServer server;
    auto player = Register(server);
    // The bytes ff and fe never occur in UTF-8, and c3 starts a two-byte character whose second
    // byte is missing.
    const std::string notUtf8 = "\xff\xfe\xc3";
    struct Case {
        std::string target;
        std::string body;
    };
    // Apart from the bad bytes these bodies are well-formed JSON, so the 400 comes from the
    // encoding.
    const Case cases[] = {
        {wire::path::SetSSO(player.id), R"({"gamecenterId":"", "googleSignInId":")" + notUtf8 + R"("})"},
        {wire::path::SetPushID(player.id), R"({"id":")" + notUtf8 + R"(","platform":"fcm"})"},
        {wire::path::ClaimAdReward(player.id), R"({"name":")" + notUtf8 + R"(","amount":5})"},
        {wire::path::PublicLogging(), R"({"msgs":[{"msg":")" + notUtf8 + R"(","vars":[]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto refused = player.Post(c.target, c.body);
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.Json().contains("error")) << refused.body;
    }
    // The same bytes in a path instead of a body are refused as well.
    EXPECT_EQ(player.Get(wire::path::FriendsSearch(player.id, notUtf8)).status, 400);

    // 199 bytes and a two-byte character: the stored id ends before the character, not inside it.
    std::string id(199, 'g');
    // The two-byte character fills bytes 200 and 201, so cutting after byte 200 would leave half
    // of it and store invalid UTF-8.
    auto linked =
        player.Post(wire::path::SetSSO(player.id), R"({"gamecenterId":"","googleSignInId":")" + id + "\u00e9\"}");
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.Json()["socialLogins"]["googleSignInId"], id);
    // Later answers that carry the profile must still work with the shortened id in it.
    EXPECT_EQ(player.User("/profile").status, 200);
    auto claimed = player.User("/gold/claimfree");
    EXPECT_EQ(claimed.status, 200) << claimed.body;
    // The starting 1000 plus the free 100.
    EXPECT_EQ(player.Gold(), 1100);
    // The same request as the refused one above but with a readable name, so the encoding alone
    // made the difference.
    EXPECT_EQ(player.Post(wire::path::ClaimAdReward(player.id), R"({"name":"shop","amount":5})").status, 200);
}

} // namespace
} // namespace quadlo::server::testing
