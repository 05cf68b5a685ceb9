/*
 * Runs the REST client against real server processes and checks both ends of each call: what the
 * server recorded as the request, and what the promise then delivers. Nothing settles on its own;
 * the fixture drives frames on the device's loop, and the seconds passed to Frame are the only
 * time the retry delays count. An Account brings a registered id, secret and token, while a bare
 * Device holds no session and so serves the refusal tests. The session token is shared state: set
 * through one client, it travels in the default headers of the HTTP layer with the requests of the
 * others too.
 */
#include "backend/OnlineApi.h"

#include "backend/Session.h"
#include "platform/http/HttpClient.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Account;
using testing::Device;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

// Walks a table of operations and compares the request line the server recorded for each.
// Arguments are percent-encoded in path segments and query values alike: a space becomes %20, &
// becomes %26 and / becomes %2F, so "a b&c/d" stays one path segment. A whole float is written
// without a decimal point: 3.0f is sent as v=3, 2.5f as v=2.5.
TEST(OnlineApi, EachOperationSendsItsMethodAndPathWithEncodedArguments)
{
    ServerProcess server;
    Account account(server);
    OnlineApi& api = account.device.api;
    const std::string& id = account.id;
    const std::vector<wire::LogMsg> msgs = {{"tut-init", {{"k", "v"}}}};
    struct Case {
        std::function<bool()> send; // settles the operation's promise
        std::string seen; // "METHOD target" as the server saw it; U is the user id
    };
    Device& d = account.device;
    // Some rows are refused by the server, such as the purchase, since this server runs without
    // --dev-store; a row only needs its promise settled either way. Login has to be given the
    // right secret, because a failed login is repeated and would send more than the one request
    // allowed per row.
    const Case cases[] = {
        {[&] {
             return d.Settle(api.GoldPurchased(id, {"google", 12500, "gold_tier2", "s", "r", "t1"}));
         },
         "POST /user/U/gold/purchased"},
        {[&] { return d.Settle(api.ClaimFreeGold(id)); }, "GET /user/U/gold/claimfree"},
        {[&] {
             return d.Settle(api.ClaimAdReward(id, {"shop", 0}));
         },
         "POST /user/U/adreward"},
        {[&] { return d.Settle(api.GetProfile(id)); }, "GET /user/U/profile"},
        {[&] { return d.Settle(api.GetOtherProfile(id, "a b&c/d")); }, "GET /user/U/otherprofile/a%20b%26c%2Fd"},
        {[&] { return d.Settle(api.UserLogging(id, msgs)); }, "POST /user/U/logging"},
        {[&] { return d.Settle(api.PublicLogging(msgs)); }, "POST /logging"},
        {[&] { return d.Settle(api.Focus(id, 0)); }, "GET /user/U/focus/0"},
        {[&] { return d.Settle(api.Validate(account.token, id)); }, "GET /user/U/token/***/validate"},
        {[&] { return d.Settle(api.Login(id, account.secret, 203)); }, "GET /user/U/***/login?v=203"},
        {[&] { return d.Settle(api.Register(203)); }, "GET /user/register?v=203"},
        {[&] { return d.Settle(api.GetTime()); }, "GET /time"},
        {[&] { return d.Settle(api.SetNickname(id, "Anna & Bo")); }, "GET /user/U/nick?v=Anna%20%26%20Bo"},
        {[&] {
             return d.Settle(api.SetSSO(id, {"", "g-1"}));
         },
         "POST /user/U/sso"},
        {[&] {
             return d.Settle(api.SetPushID(id, {"push-1", "android"}));
         },
         "POST /user/U/push"},
        {[&] { return d.Settle(api.Match(id, 2, 0)); }, "GET /user/U/match/2?d=0"},
        {[&] { return d.Settle(api.GetGame(id)); }, "GET /user/U/game"},
        {[&] { return d.Settle(api.Move(id, 3)); }, "GET /user/U/game/move?v=3"},
        {[&] { return d.Settle(api.Leave(id)); }, "GET /user/U/game/leave"},
        {[&] { return d.Settle(api.Giveup(id)); }, "GET /user/U/game/giveup"},
        {[&] { return d.Settle(api.CameraAngle(id, 3.0f)); }, "GET /user/U/game/cam?v=3"},
        {[&] { return d.Settle(api.CameraAngle(id, 2.5f)); }, "GET /user/U/game/cam?v=2.5"},
        {[&] { return d.Settle(api.SendChat(id, 10004)); }, "GET /user/U/game/chat/send?v=10004"},
        {[&] { return d.Settle(api.GetChat(id, 7)); }, "GET /user/U/game/chat?v=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen);
        // The server's record also holds the requests of the earlier rows, so each row is measured
        // against the count just before it. Exactly one more entry means that the operation sent
        // one request and that the last entry belongs to it.
        const auto before = server.Requests().size();
        ASSERT_TRUE(c.send());
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method + " " + requests.back().target, testing::WithUser(c.seen, id));
    }
}

// Sends names through the query string and back. Unencoded, "x=1&v=2 #3" would end the value at
// the & and lose everything from the # on as a URL fragment, and the last name adds bytes outside
// ASCII.
TEST(OnlineApi, ANicknameWithSpacesAndAmpersandArrivesIntact)
{
    ServerProcess server;
    Account account(server);
    for (const std::string nick : {"Anna & Bo", "x=1&v=2 #3", "Ünïcødé ?"}) {
        auto profile = account.device.Take(account.device.api.SetNickname(account.id, nick));
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->info.nick, nick);
    }
}

TEST(OnlineApi, TheSessionHeaderGoesWithEveryClientOnceSetAndTheLatestTokenWins)
{
    ServerProcess server;
    Device device(server);
    auto made = device.Take(device.api.Register(203));
    ASSERT_TRUE(made);
    const std::string id = made->uniqueUserId;

    // Without the header the server refuses the user's requests.
    EXPECT_EQ(device.Failure(device.api.GetProfile(id)).status, 401);
    // These two clients get the user id here and no further SetSession call below. Their requests
    // succeed later because the token given to api reaches them as well.
    device.friends.SetSession(id, "");
    device.cubes.SetSession(id, "");
    EXPECT_EQ(device.Failure(device.friends.List()).status, 401);

    // One call is enough for all three clients, since the header is kept in HttpClient's static
    // default headers rather than in each client.
    device.api.SetSessionToken(made->session.token);
    EXPECT_TRUE(device.Take(device.api.GetProfile(id)));
    EXPECT_TRUE(device.Take(device.friends.List()));
    EXPECT_TRUE(device.Take(device.cubes.Select(0)));

    // A newer login's token replaces the old one in every client.
    auto session = device.Take(device.api.Login(id, made->secretId, 203));
    ASSERT_TRUE(session);
    // Login only returns the new session; the caller has to install its token. The header map
    // keeps one value for the name, so the new token takes the place of the old one.
    device.api.SetSessionToken(session->token);
    EXPECT_EQ(platform::HttpClient::DefaultHeaders().at("Quadlo-Session"), session->token);
    EXPECT_TRUE(device.Take(device.friends.List()));
}

// Covers the operations that report a failure in two ways: a log line with the operation's name,
// status and body, and the time of the failure in LastError. The arguments can be placeholders
// because the missing session is refused whatever they are.
TEST(OnlineApi, ReportedFailuresLogTheNameErrorAndBodyAndStampLastError)
{
    ServerProcess server;
    Device device(server);
    OnlineApi& api = device.api;
    // No session header: every user request is refused with 401 and this body.
    const std::string body = R"({"error":"missing session"})";
    struct Case {
        const char* name;
        std::function<core::Error()> fail;
    };
    const Case cases[] = {
        {"GoldPurchased", [&] { return device.Failure(api.GoldPurchased("u", {})); }},
        {"ClaimFreeGold", [&] { return device.Failure(api.ClaimFreeGold("u")); }},
        {"ClaimAdReward", [&] { return device.Failure(api.ClaimAdReward("u", {})); }},
        {"GetProfile", [&] { return device.Failure(api.GetProfile("u")); }},
        {"GetOtherProfile", [&] { return device.Failure(api.GetOtherProfile("u", "o")); }},
        {"UserLogging", [&] { return device.Failure(api.UserLogging("u", {})); }},
        {"SetNickname", [&] { return device.Failure(api.SetNickname("u", "nick")); }},
        {"SetPushID", [&] { return device.Failure(api.SetPushID("u", {})); }},
        {"Match", [&] { return device.Failure(api.Match("u", 0, 0)); }},
        {"GetGame", [&] { return device.Failure(api.GetGame("u")); }},
        {"Move", [&] { return device.Failure(api.Move("u", 0)); }},
        {"Leave", [&] { return device.Failure(api.Leave("u")); }},
        {"Giveup", [&] { return device.Failure(api.Giveup("u")); }},
        {"CameraAngle", [&] { return device.Failure(api.CameraAngle("u", 1)); }},
        {"SendChat", [&] { return device.Failure(api.SendChat("u", 1)); }},
        {"GetChat", [&] { return device.Failure(api.GetChat("u", 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the clock and clearing the stamp before each call ties the checks to this row.
        // Without the reset, LastError could still hold the stamp of the row before.
        device.Frame(1.5);
        api.SetLastError(0);
        const core::Error error = c.fail();
        EXPECT_EQ(error.status, 401);
        EXPECT_EQ(error.body, body);
        // Exact equality works because the clock does not move between the stamping and this
        // check.
        EXPECT_EQ(api.LastError(), device.RealTime());
        // For Match the line looked for is: Match: HTTP 401 -> '{"error":"missing session"}'. The
        // names differ from row to row, so one device's log serves the whole table and each line
        // must occur once.
        EXPECT_EQ(device.CountLog(std::string(c.name) + ": HTTP 401 -> '" + body + "'"), 1);
    }

    // A refused registration reports too.
    ServerProcess strict({{"--min-build", "204"}});
    // Build 203 is one below the minimum of 204 this second server was started with, so the
    // registration is answered with 426.
    Device old(strict);
    old.Frame(2);
    EXPECT_EQ(old.Failure(old.api.Register(203)).status, 426);
    EXPECT_EQ(old.api.LastError(), old.RealTime());
    // The text looked for stops at the opening quote, which leaves the wording of the server's
    // answer open.
    EXPECT_EQ(old.CountLog("Register: HTTP 426 -> '"), 1);
}

TEST(OnlineApi, FailuresOfValidateLoginFocusTimeAndSsoDoNotStampLastError)
{
    ServerProcess server;
    Device device(server);
    OnlineApi& api = device.api;
    // Takes the clock off zero, so that a stamp made by mistake would differ from the 0 expected
    // below.
    device.Frame(3);
    EXPECT_EQ(device.Failure(api.Validate("bad-token", "u")).status / 100, 4);
    auto login = api.Login("u", "bad-secret", 203);
    // A failed login settles only after its third attempt. Each pass waits until no request is
    // running, then steps 3.01 s, just past the 3 s delay: attempt 1 fails, step, attempt 2 fails,
    // step, and attempt 3 delivers the error.
    for (int retry = 0; retry < 2; ++retry) {
        ASSERT_TRUE(device.RunUntil([&] { return api.Running() == 0; }));
        device.Frame(3.01);
    }
    EXPECT_EQ(device.Failure(login).status / 100, 4);
    EXPECT_EQ(device.Failure(api.Focus("u", 1)).status, 401);
    EXPECT_EQ(device.Failure(api.SetSSO("u", {})).status, 401);
    EXPECT_EQ(api.LastError(), 0);
    // SetSSO alone logs, without the body.
    EXPECT_EQ(device.CountLog("SetSSO: HTTP 401"), 1);
    // No failure above may have written the form that quotes the answer's body.
    EXPECT_EQ(device.CountLog("-> '"), 0);

    server.Stop();
    // With the server stopped there is no HTTP answer to take a status from, so the error carries
    // 0.
    EXPECT_EQ(device.Failure(api.GetTime()).status, 0);
    EXPECT_EQ(api.LastError(), 0);
}

TEST(OnlineApi, LoginRepeatsAFailedAttemptTwiceThreeSecondsAfterEachFailure)
{
    ServerProcess server;
    Device device(server);
    auto login = device.api.Login("NOBODY", "wrong", 203);
    // Counts attempts on the server's side by the path prefix of this user, which no other request
    // in the test uses.
    auto attempts = [&] { return server.Seen("/user/NOBODY/").size(); };
    for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The attempt's failure has arrived: the next one waits for its delay.
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Running() == 0; }));
        EXPECT_EQ(attempts(), attempt);
        if (attempt == 3)
            break;
        EXPECT_TRUE(login.IsPending());
        // Twenty-nine frames of 0.1 s add up to 2.9 s, still inside the delay, so nothing may be
        // sent. The 0.11 s frame after them brings the sum to 3.01 s, with a small margin for the
        // rounding of the added steps.
        for (int frame = 0; frame < 29; ++frame)
            device.Frame(0.1);
        EXPECT_EQ(device.api.Running(), 0u);
        EXPECT_EQ(attempts(), attempt);
        device.Frame(0.11);
        ASSERT_TRUE(device.RunUntil([&] { return attempts() == attempt + 1; }));
    }
    EXPECT_EQ(device.Failure(login).status / 100, 4);
    // Far more than another 3 s passes here, so a fourth attempt would have been started if the
    // retries did not end at three.
    device.Frame(10);
    device.Frame(0);
    EXPECT_EQ(attempts(), 3u);
}

TEST(OnlineApi, LoginAgainstAnUnreachableServerFailsAfterThreeAttempts)
{
    std::string url;
    {
        // The server lives only inside this block. Its address outlives it, which gives the device
        // a URL where nothing answers.
        ServerProcess gone;
        url = gone.RestUrl();
    }
    Device device(url, "ws://127.0.0.1:1/pubsub");
    auto login = device.api.Login("u", "s", 203);
    // Each attempt fails at once; only the driven 3 s delays lie between them.
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Running() == 0; }));
        EXPECT_TRUE(login.IsPending());
        device.Frame(3);
    }
    const core::Error error = device.Failure(login);
    EXPECT_EQ(error.status, 0);
    // Without a status or a body, the message is all that describes a connection failure.
    EXPECT_FALSE(error.message.empty());
    // Two delays of 3 s lie between three attempts, which makes at least 6 s of driven time.
    EXPECT_GE(device.RealTime(), 6);
}

TEST(OnlineApi, DecodesTheAccountRecords)
{
    ServerProcess server({{"--dev-store"}});
    Account account(server);
    Device& d = account.device;
    OnlineApi& api = d.api;
    EXPECT_FALSE(account.id.empty());
    EXPECT_FALSE(account.secret.empty());
    EXPECT_FALSE(account.token.empty());

    auto profile = d.Take(api.GetProfile(account.id));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userId, account.id);
    // Remembered before the purchase, so the check below tests the gain of 12500 and not a fixed
    // starting balance.
    const auto gold = profile->priv.resources.gold;

    auto resources = d.Take(api.GoldPurchased(account.id, {"google", 12500, "gold_tier2", "s", "r", "t-9"}));
    ASSERT_TRUE(resources);
    EXPECT_EQ(resources->gold, gold + 12500);

    auto other = RegisterPlayer(server, "Someone Else");
    auto info = d.Take(api.GetOtherProfile(account.id, other.id));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nick, "Someone Else");

    // The two fields name different sign-in services; the second one is read back as
    // googleSignInId.
    auto linked = d.Take(api.SetSSO(account.id, {"", "google-7"}));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->socialLogins.googleSignInId, "google-7");

    // The server clock needs all 19 digits of an int64.
    auto time = d.Take(api.GetTime());
    ASSERT_TRUE(time);
    // The two reads can only match because the server's clock stands still between them. A double
    // would not do for this value: it holds integers exactly only up to 2^53, which has 16 digits.
    EXPECT_EQ(std::to_string(*time), server.Http("GET", "/time").body);
    EXPECT_GE(std::to_string(*time).size(), 19u);
}

// Plays a short game in which the account goes through the client and the opponent sends plain
// HTTP requests. The order follows the game: queue, pair, move, chat, give up, leave.
TEST(OnlineApi, DecodesTheRecordsOfAMatchAndItsChat)
{
    ServerProcess server({{"--warm-up", "0"}});
    Account account(server);
    Device& d = account.device;
    OnlineApi& api = d.api;
    Player other = RegisterPlayer(server);

    auto waiting = d.Take(api.Match(account.id, 0, 0));
    ASSERT_TRUE(waiting);
    // An empty gameid is the answer while no opponent has been found. The second Match call, made
    // after the other player has joined the same queue, returns the real one.
    EXPECT_EQ(waiting->gameid, "");
    server.Advance(std::chrono::milliseconds(1));
    ASSERT_EQ(other.Get(server, "/match/0?d=0").status, 200);
    auto found = d.Take(api.Match(account.id, 0, 1));
    ASSERT_TRUE(found);
    ASSERT_FALSE(found->gameid.empty());

    auto game = d.Take(api.GetGame(account.id));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->gameid, found->gameid);
    // The server decides who becomes player_a, and player_a moves first, so the test has to work
    // for both seatings.
    const bool first = game->player_a.id == account.id;
    EXPECT_EQ((first ? game->player_b : game->player_a).id, other.id);
    EXPECT_TRUE(game->moves.empty());
    EXPECT_GT(game->player_a.time, 0);

    // As player_b the account would be out of turn, so the opponent plays column 1 first.
    if (!first) {
        ASSERT_EQ(other.Get(server, "/game/move?v=1").status, 200);
    }
    // The aim is shown to the other player while it is this player's turn.
    EXPECT_TRUE(d.Take(api.CameraAngle(account.id, 2)));
    auto moved = d.Take(api.Move(account.id, 3));
    ASSERT_TRUE(moved);
    // Seated first, the account sees one move, its own with p 0. Seated second, it sees two, the
    // opponent's and then its own with p 1. The count is asserted first because back() on an empty
    // vector is undefined.
    ASSERT_EQ(moved->moves.size(), first ? 1u : 2u);
    EXPECT_EQ(moved->moves.back().c, 3);
    EXPECT_EQ(moved->moves.back().p, first ? 0 : 1);
    EXPECT_EQ(moved->moveCount, static_cast<int>(moved->moves.size()));

    // A player reads the other's messages.
    ASSERT_EQ(other.Get(server, "/game/chat/send?v=10003").status, 200);
    auto sent = d.Take(api.SendChat(account.id, 4));
    ASSERT_TRUE(sent);
    // Both players' messages share one numbering: the opponent's has index 1 and this one 2.
    // GetChat then returns only the opponent's message, with maxIdx 1.
    EXPECT_EQ(sent->MsgIndex, 2);
    auto chat = d.Take(api.GetChat(account.id, 0));
    ASSERT_TRUE(chat);
    ASSERT_EQ(chat->msgs.size(), 1u);
    EXPECT_EQ(chat->msgs[0].msgType, 10003);
    EXPECT_EQ(chat->maxIdx, 1);

    auto over = d.Take(api.Giveup(account.id));
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->gameover.over);
    EXPECT_TRUE(d.Take(api.Leave(account.id)));
}

TEST(OnlineApi, AnAnswerThatDoesNotDecodeRejectsWithTheDecoderMessageOnly)
{
    ServerProcess server;
    // Base URLs that end in a query make the server answer another endpoint than the client expects.
    Session session;
    struct Case {
        std::string base;
        std::function<core::Error(Device&, OnlineApi&)> fail;
        const char* message;
    };
    // The client appends its path to the base. With "/user/register?v=203&x=" as base, "/time"
    // merely becomes the value of x, so the server registers a user and answers an object where
    // GetTime expects an integer. The second row turns this round: GetProfile gets the integer of
    // /time.
    const Case cases[] = {
        {server.RestUrl() + "/user/register?v=203&x=",
         [](Device& d, OnlineApi& api) { return d.Failure(api.GetTime()); }, "not an integer"},
        {server.RestUrl() + "/time?x=", [](Device& d, OnlineApi& api) { return d.Failure(api.GetProfile("u")); },
         "body: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        Device device(server);
        OnlineApi api(c.base, session, device.loop);
        const core::Error error = c.fail(device, api);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        // The HTTP exchange itself succeeded, yet neither its status nor its body is passed on;
        // the decoder's message alone tells what happened.
        EXPECT_EQ(error.status, 0);
        EXPECT_EQ(error.body, "");
    }
}

TEST(OnlineApi, AnswersArrivingAfterTheClientWasDestroyedAreDropped)
{
    ServerProcess server;
    Device device(server);
    // Uses the loop of the device, which outlives it, so frames can go on after the client is
    // gone.
    auto doomed = std::make_unique<OnlineApi>(server.RestUrl(), device.session, device.loop);
    bool called = false;
    // A paused server takes the requests but answers only once frames have stopped.
    server.Pause();
    auto time = doomed->GetTime();
    time.Done([&](std::int64_t) { called = true; }, [&](const core::Error&) { called = true; });
    auto reported = doomed->GetProfile("u");
    reported.Done([&](const wire::Profile&) { called = true; }, [&](const core::Error&) { called = true; });
    // Frames of zero length push the requests out without moving the clock; the short sleeps give
    // the network real time.
    for (int frame = 0; frame < 50; ++frame) {
        device.Frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.Resume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without driving a frame, so the answers can arrive but not be delivered. The client is
    // then destroyed with both still outstanding, and the deadline keeps a lost request from
    // hanging the test.
    while (server.Seen("/").size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.Seen("/").size(), 2u);
    EXPECT_FALSE(called);
    doomed.reset();

    // Another client's answer proves the frames went on after the server had answered.
    ASSERT_TRUE(device.Take(device.api.GetTime()));
    for (int frame = 0; frame < 10; ++frame)
        device.Frame(1);
    EXPECT_FALSE(called);
    // Dropped means neither resolved nor rejected: a promise held beyond its client stays pending
    // and calls no handler.
    EXPECT_TRUE(time.IsPending());
    EXPECT_TRUE(reported.IsPending());
}

} // namespace
} // namespace quadlo::backend
