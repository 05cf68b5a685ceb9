/*
 * Plays the social features through the server's HTTP routes: player search, friendships, and
 * challenges between friends up to the game that comes out of them. Players registered on a fresh
 * TestServer send the requests, and push sockets show what the other side is told. Time-dependent
 * rules are tested by advancing the server's clock, not by waiting. A challenge passes through
 * three kinds of request: one opens it, updates hand it back and forth, and match polls from both
 * friends start the game. One test holds the database's write lock to show that reads go on
 * meanwhile.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "protocol/Wire.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

using namespace std::chrono_literals;
// The event types are kept as plain numbers because that is how msgType arrives in a pushed
// message.
const int Challenge = static_cast<int>(wire::PubSubEventType::Challenge);
const int Rejected = static_cast<int>(wire::PubSubEventType::ChallengeRejected);
const int Friends = static_cast<int>(wire::PubSubEventType::FriendsAddRemove);

// Keeps the order of the server's list, so comparing the result with a vector checks the order
// too. The list must have "entries", since reading a const json does not add a missing key.
std::vector<std::string> Ids(const nlohmann::json& list)
{
    std::vector<std::string> ids;
    for (const auto& entry : list["entries"])
        ids.push_back(entry["id"]);
    return ids;
}

// Splits an id of nine characters into threes, so "ABCDEFGHI" becomes "ABC-DEF-GHI".
std::string Grouped(const std::string& id)
{
    return id.substr(0, 3) + "-" + id.substr(3, 3) + "-" + id.substr(6);
}

std::string Lower(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One request from one side is enough, since friendship is mutual. A failed assertion leaves only
// this helper, not the test that called it; the function returns void because ASSERT_EQ needs
// that.
void BeFriends(Player& a, Player& b)
{
    ASSERT_EQ(a.Get(wire::path::FriendsAdd(a.id, b.id)).status, 200);
}

TEST(Social, SearchFindsExactIdsAndNicknamePrefixesButNeverOneself)
{
    TestServer server;
    auto me = Register(server, "Marlene");
    auto mara = Register(server, "Mara");
    auto marco = Register(server, "marco polo");
    Register(server, "Tom");
    auto search = [&](const std::string& text) { return Ids(me.Get(wire::path::FriendsSearch(me.id, text)).Json()); };

    // The id is found as it was given out, grouped with dashes, and grouped in lower case.
    EXPECT_EQ(search(mara.id), std::vector<std::string>{mara.id});
    EXPECT_EQ(search(Grouped(mara.id)), std::vector<std::string>{mara.id});
    EXPECT_EQ(search(Lower(Grouped(mara.id))), std::vector<std::string>{mara.id});
    // Case does not matter, so "MAR" fits Mara and marco polo. It fits Marlene too, but she is the
    // one searching and is left out.
    EXPECT_EQ(search("MAR"), (std::vector<std::string>{mara.id, marco.id}));
    EXPECT_EQ(search("marco p"), std::vector<std::string>{marco.id});
    EXPECT_TRUE(search(me.id).empty());
    EXPECT_TRUE(search("Marl").empty());
    // An empty text finds nobody instead of everybody, and a percent sign is taken as a character,
    // not as a pattern that fits every name.
    EXPECT_TRUE(search("").empty());
    EXPECT_TRUE(search("%").empty());
    auto entry = me.Get(wire::path::FriendsSearch(me.id, "mara")).Json()["entries"][0];
    EXPECT_EQ(entry["nick"], "Mara");
    EXPECT_EQ(entry["level"], 1);
    EXPECT_GT(entry["lastlogin"].get<std::int64_t>(), 0);
}

TEST(Social, SearchReturnsAtMostTwentyPlayers)
{
    TestServer server({"--register-burst", "30"}); // more players than one address may register at once
    auto me = Register(server);
    // Makes Same100 to Same122, 23 players who all fit "same", so a result of 20 comes from the
    // cap and not from a lack of matches. With the searcher that is 24 registrations, within the
    // burst of 30.
    for (int i = 0; i < 23; ++i)
        Register(server, "Same" + std::to_string(100 + i));
    EXPECT_EQ(Ids(me.Get(wire::path::FriendsSearch(me.id, "same")).Json()).size(), 20u);
}

TEST(Social, FriendsAreMutualAndTheOtherPlayerIsTold)
{
    TestServer server;
    auto a = Register(server, "Anna");
    auto b = Register(server, "Ben");
    // Ben's socket is open before the friendship is made, so that the event has a listener.
    PushSocket pushB(server.Port(), b.secret);
    BeFriends(a, b);
    EXPECT_EQ(pushB.NextType(), Friends);
    EXPECT_EQ(Ids(a.Get(wire::path::FriendsList(a.id)).Json()), std::vector<std::string>{b.id});
    EXPECT_EQ(Ids(b.Get(wire::path::FriendsList(b.id)).Json()), std::vector<std::string>{a.id});
    // The profile holds bare ids, while the friends list holds an object for each friend.
    EXPECT_EQ(a.Profile()["friends"]["entries"], nlohmann::json::array({b.id}));
    // Adding a friend again succeeds and leaves a single entry.
    EXPECT_EQ(a.Get(wire::path::FriendsAdd(a.id, b.id)).status, 200);
    EXPECT_EQ(Ids(b.Get(wire::path::FriendsList(b.id)).Json()).size(), 1u);

    // Adding oneself is a bad request, while an id nobody has is not found.
    EXPECT_EQ(a.Get(wire::path::FriendsAdd(a.id, a.id)).status, 400);
    EXPECT_EQ(a.Get(wire::path::FriendsAdd(a.id, "ZZZZZZZZZ")).status, 404);

    PushSocket pushA(server.Port(), a.secret);
    // Ben can end a friendship that Anna's request made, and it is gone for both. Repeating the
    // removal below still answers 200.
    EXPECT_EQ(b.Get(wire::path::FriendsRemove(b.id, a.id)).status, 200);
    EXPECT_EQ(pushA.NextType(), Friends);
    EXPECT_TRUE(Ids(a.Get(wire::path::FriendsList(a.id)).Json()).empty());
    EXPECT_TRUE(Ids(b.Get(wire::path::FriendsList(b.id)).Json()).empty());
    EXPECT_EQ(b.Get(wire::path::FriendsRemove(b.id, a.id)).status, 200);
}

TEST(Social, FriendsAndSearchAreReadWhileAChangeWaitsForTheDatabase)
{
    TestServer server;
    auto anna = Register(server, "Anna");
    auto ben = Register(server, "Ben");
    BeFriends(anna, ben);
    // `answered` is read while the thread may be writing it, so it is atomic. `status` can be a
    // plain int because it is read only after the join.
    std::atomic<bool> answered{false};
    int status = 0;
    // Declared outside the block so that the join can come after the lock is released. Joining
    // inside would wait for a change that is itself waiting for the lock.
    std::thread change;
    {
        // Holds the database's write lock until the end of this block.
        WriteLock held(server.DbPath());
        change = std::thread([&] {
            HttpClient http(server.Port());
            status = http.Get(wire::path::SetNickname(anna.id, "Annabel"), anna.token).status;
            answered = true;
        });
        std::this_thread::sleep_for(200ms); // the change reaches the server and waits for the database
        auto list = ben.Get(wire::path::FriendsList(ben.id));
        auto found = ben.Get(wire::path::FriendsSearch(ben.id, "ann"));
        auto connections = ben.Get(wire::path::FriendsConnections(ben.id));
        // A change refused for its session is refused before it would wait for the writer.
        auto foreign = anna.Get(wire::path::FriendsRemove(ben.id, anna.id));
        // Checked after the four answers above have come back: if the change is still open now,
        // none of them had to wait for it.
        EXPECT_FALSE(answered) << "the change is still waiting";
        EXPECT_EQ(foreign.status, 403);
        ASSERT_EQ(list.status, 200);
        EXPECT_EQ(list.Json()["entries"][0]["nick"], "Anna") << "the last commit, not the waiting change";
        EXPECT_EQ(Ids(found.Json()), std::vector<std::string>{anna.id});
        ASSERT_EQ(connections.status, 200);
        EXPECT_EQ(connections.Json()["items"].size(), 1u);
        EXPECT_EQ(anna.Get(wire::path::FriendsList(ben.id)).status, 403) << "the session is still checked";
    }
    // The lock is gone here, so the change can finish, and the join makes its status ready to
    // read.
    change.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(ben.Get(wire::path::FriendsList(ben.id)).Json()["entries"][0]["nick"], "Annabel");
}

TEST(Social, AChallengeIsPlayedOnceBothFriendsPollForIt)
{
    TestServer server;
    auto a = Register(server, "Anna");
    auto b = Register(server, "Ben");
    BeFriends(a, b);
    PushSocket pushA(server.Port(), a.secret);
    PushSocket pushB(server.Port(), b.secret);

    auto sent = a.Get(wire::path::ChallengeNew(a.id, b.id, 2)).Json();
    auto challenge = sent["challenge"];
    EXPECT_EQ(sent["id1"], a.id);
    EXPECT_EQ(sent["id2"], b.id);
    EXPECT_EQ(challenge["initiatorId"], a.id);
    EXPECT_EQ(challenge["stage"], 2);
    EXPECT_EQ(challenge["active"], true);
    // Names the friend whose answer is due. Each update below turns it to the other one, while
    // initiatorId stays.
    EXPECT_EQ(challenge["waitingOnUser"], b.id);
    EXPECT_EQ(challenge["lastUpdate"], server.Now());
    EXPECT_EQ(pushB.NextType(), Challenge);

    // Ben sees the incoming challenge and plays now.
    auto seen = b.Get(wire::path::FriendsConnections(b.id)).Json()["items"];
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["challenge"]["initiatorId"], a.id);
    // Moves the clock so that the new lastUpdate differs from the one set when the challenge was
    // opened.
    server.Advance(1s);
    auto played = b.Get(wire::path::ChallengeUpdate(b.id, a.id)).Json()["challenge"];
    EXPECT_EQ(played["waitingOnUser"], a.id);
    EXPECT_EQ(played["initiatorId"], a.id) << "the initiator never changes";
    EXPECT_EQ(played["lastUpdate"], server.Now());
    EXPECT_EQ(pushA.NextType(), Challenge);
    // Ben is the first to poll, so there is no game yet, but his poll is remembered and Anna's,
    // two seconds later, meets it.
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"], "");

    // Anna sees the answer and plays too: both now poll for each other.
    server.Advance(2s);
    EXPECT_EQ(a.Get(wire::path::ChallengeUpdate(a.id, b.id)).Json()["challenge"]["waitingOnUser"], b.id);
    EXPECT_EQ(pushB.NextType(), Challenge);
    auto id = a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    // Ben's next poll gets the game that Anna's poll started, not a second one.
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"], id);
    auto game = a.User("/game").Json();
    EXPECT_EQ(game["stageId"], 2);
    EXPECT_EQ(game["player_a"]["id"], b.id) << "Ben waited longer";
    // Players start with 1000 gold, so stage 2 has taken a fee of 150 from each.
    EXPECT_EQ(a.Gold(), 850);
    EXPECT_EQ(b.Gold(), 850);
    // Starting the game closes the challenge and stores the game's id in it.
    auto closed = a.Get(wire::path::FriendsConnections(a.id)).Json()["items"][0]["challenge"];
    EXPECT_EQ(closed["active"], false);
    EXPECT_EQ(closed["matchId"], id);

    // Anna wins by Ben giving up after a move each; the connection counts it.
    server.Advance(6s);
    ASSERT_EQ(b.Get(wire::path::Move(b.id, 0)).status, 200);
    ASSERT_EQ(a.Get(wire::path::Move(a.id, 1)).status, 200);
    b.User("/game/giveup");
    auto stats = a.Get(wire::path::FriendsConnections(a.id)).Json()["items"][0]["stats"];
    // wins1 is Anna's count here and wins2 Ben's.
    EXPECT_EQ(stats, nlohmann::json({{"wins1", 1}, {"wins2", 0}, {"games", 1}}));
}

// The late path: Ben accepts too late for Anna to be waiting, so he challenges back; then both play.
TEST(Social, AChallengeAcceptedLateIsPlayedWhenBothPlayLater)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    BeFriends(a, b);
    PushSocket pushA(server.Port(), a.secret);
    PushSocket pushB(server.Port(), b.secret);
    a.Get(wire::path::ChallengeNew(a.id, b.id, 1));
    EXPECT_EQ(pushB.NextType(), Challenge);
    server.Advance(40min);
    // Forty minutes later the challenge is still open, and Ben's update makes it Anna's turn to
    // answer.
    auto back = b.Get(wire::path::ChallengeUpdate(b.id, a.id)).Json()["challenge"];
    EXPECT_EQ(back["waitingOnUser"], a.id);
    EXPECT_EQ(back["initiatorId"], a.id);
    EXPECT_EQ(pushA.NextType(), Challenge);

    server.Advance(3h);
    EXPECT_EQ(a.Get(wire::path::ChallengeUpdate(a.id, b.id)).Json()["challenge"]["waitingOnUser"], b.id);
    EXPECT_EQ(pushB.NextType(), Challenge);
    // Anna polls alone, now and two seconds later, and gets no game either time.
    EXPECT_EQ(a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"], "");
    server.Advance(2s);
    EXPECT_EQ(a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"], "");
    server.Advance(1s);
    b.Get(wire::path::ChallengeUpdate(b.id, a.id));
    // Ben's first poll comes one second after Anna's last and starts the game at once. She has
    // been polling for three seconds by then, which makes her player_a.
    auto id = b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"], id);
    EXPECT_EQ(a.User("/game").Json()["player_a"]["id"], a.id) << "Anna waited longer";
    EXPECT_EQ(a.User("/game").Json()["fee"], 100);
}

TEST(Social, AChallengeEntryLapsesWhenItsPollsStop)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    BeFriends(a, b);
    a.Get(wire::path::ChallengeNew(a.id, b.id, 0));
    // Nobody sends an update in this test; the polls alone decide. Anna's poll at second 0 has
    // lapsed when Ben polls at second 6, so he finds nobody. His own poll is one second old when
    // she returns at second 7, and that makes the game.
    EXPECT_EQ(a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"], "");
    server.Advance(6s);
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"], "");
    server.Advance(1s);
    auto id = a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"].get<std::string>();
    EXPECT_FALSE(id.empty());
}

TEST(Social, ARejectClosesTheChallengeAndTellsTheChallenger)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    BeFriends(a, b);
    // Opened after the friendship was made, so the first message to arrive is the one about the
    // rejection.
    PushSocket pushA(server.Port(), a.secret);
    a.Get(wire::path::ChallengeNew(a.id, b.id, 0));
    auto rejected = b.Get(wire::path::ChallengeReject(b.id, a.id)).Json()["challenge"];
    EXPECT_EQ(rejected["active"], false);
    // Takes the whole message instead of just its type, because the sender's id is checked as
    // well.
    auto text = pushA.Next();
    ASSERT_TRUE(text);
    auto event = nlohmann::json::parse(*text);
    EXPECT_EQ(event["msgType"], Rejected);
    EXPECT_EQ(event["userId"], b.id);
    // A closed challenge refuses the challenger's poll and the other friend's update alike, both
    // with a conflict.
    EXPECT_EQ(a.Get(wire::path::ChallengeMatch(a.id, b.id)).status, 409);
    EXPECT_EQ(b.Get(wire::path::ChallengeUpdate(b.id, a.id)).status, 409);
}

TEST(Social, ChallengesNeedAFriendAndAStageAndEndAfterTwentyFiveHours)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    // Strangers are refused before anything else can matter; between friends an unknown stage is
    // not found, and only then does a valid stage open the challenge.
    EXPECT_EQ(a.Get(wire::path::ChallengeNew(a.id, b.id, 0)).status, 403);
    BeFriends(a, b);
    EXPECT_EQ(a.Get(wire::path::ChallengeNew(a.id, b.id, 99)).status, 404);
    EXPECT_EQ(a.Get(wire::path::ChallengeNew(a.id, b.id, 1)).status, 200);
    server.Advance(12h);
    a.User("/profile");
    b.User("/profile");
    // Brings the total to 24 hours and 59 minutes, when the challenge is still active. The minute
    // added below completes 25 hours and ends it.
    server.Advance(12h + 59min);
    EXPECT_EQ(b.Get(wire::path::FriendsConnections(b.id)).Json()["items"][0]["challenge"]["active"], true);
    server.Advance(1min);
    EXPECT_EQ(b.Get(wire::path::FriendsConnections(b.id)).Json()["items"][0]["challenge"]["active"], false);
    // A challenge that ran out answers like a rejected one: updates and polls are both a conflict.
    EXPECT_EQ(b.Get(wire::path::ChallengeUpdate(b.id, a.id)).status, 409);
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).status, 409);
}

} // namespace
} // namespace quadlo::server::testing
