#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Wire.h"
#include "tests/server/support/Cluster.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/PostgresServer.h"

namespace quadlo::server::testing::cluster {
namespace {

using namespace std::chrono_literals;
constexpr auto WarmUp = 6s;
constexpr auto Turn = 20s; // stage 0's move time
constexpr auto Grace = 1s;
const int MoveMade = static_cast<int>(wire::PubSubEventType::MoveMade);
const int GameStarted = static_cast<int>(wire::PubSubEventType::GameStarted);

nlohmann::json Game(Player& p)
{
    return p.User("/game").Json();
}

std::int64_t Count(const std::string& db, const std::string& sql)
{
    return QueryInt(db, sql);
}

// Each balance is the sum of its ledger, and the gold of a match is paid out once.
void ExpectLedgerBalances(const std::string& db)
{
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM users u WHERE gold <> (SELECT COALESCE(SUM(delta), 0) FROM ledger l "
                    "WHERE l.user_id = u.id)"),
              0);
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM (SELECT ref FROM ledger WHERE reason IN ('match-pot', 'match-draw', "
                    "'match-abort') GROUP BY ref, user_id HAVING COUNT(*) > 1) twice"),
              0);
}

// Polls on each player's own node until both hold the same match; its id.
std::string PairAcrossNodes(Cluster& cluster, Player& a, Player& b)
{
    const std::string path = "/match/0?d=0";
    EXPECT_EQ(a.User(path).Json()["gameid"], "");
    cluster.Advance(1ms);
    auto id = b.User(path).Json()["gameid"].get<std::string>();
    EXPECT_FALSE(id.empty()) << "the players waiting on two nodes did not meet";
    EXPECT_EQ(a.User(path).Json()["gameid"], id);
    return id;
}

TEST(Cluster, PlayersOnTwoNodesPlayAMatchWhosePushesCrossTheNodes)
{
    Cluster cluster(2);
    auto a = Register(cluster.Node(0), "Alice");
    auto b = Register(cluster.Node(1), "Bob");
    PushSocket pushA(cluster.Node(0).Port(), a.secret);
    PushSocket pushB(cluster.Node(1).Port(), b.secret);

    auto id = PairAcrossNodes(cluster, a, b);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(pushA.NextType(), GameStarted);
    EXPECT_EQ(pushB.NextType(), GameStarted) << "the start reaches the node that did not make the match";
    EXPECT_EQ(Game(a)["player_a"]["id"], a.id);

    cluster.Advance(WarmUp);
    for (int round = 0; round < 3; ++round) {
        auto mine = a.Get(wire::path::Move(a.id, 0));
        ASSERT_EQ(mine.status, 200) << mine.body;
        EXPECT_EQ(pushB.NextType(), MoveMade);
        cluster.Advance(2s);
        auto theirs = b.Get(wire::path::Move(b.id, 1));
        ASSERT_EQ(theirs.status, 200) << theirs.body;
        EXPECT_EQ(theirs.Json()["moveCount"], 2 * round + 2) << "Bob's node sees Alice's moves";
        EXPECT_EQ(pushA.NextType(), MoveMade);
        cluster.Advance(2s);
    }
    EXPECT_EQ(b.Get(wire::path::Move(b.id, 1)).status, 409) << "not Bob's turn on his node either";
    auto won = a.Get(wire::path::Move(a.id, 0)).Json();
    EXPECT_EQ(pushB.NextType(), MoveMade);
    EXPECT_TRUE(won["gameover"]["over"]);
    EXPECT_EQ(won["gameover"]["winner"], 0);
    EXPECT_EQ(Game(b)["gameover"]["over"], true);
    EXPECT_EQ(a.Gold(), 1050);
    EXPECT_EQ(b.Gold(), 950);
    ExpectLedgerBalances(cluster.Db());
}

TEST(Cluster, AChallengeCrossesTheNodes)
{
    Cluster cluster(2);
    auto a = Register(cluster.Node(0), "Anna");
    auto b = Register(cluster.Node(1), "Ben");
    PushSocket pushB(cluster.Node(1).Port(), b.secret);
    ASSERT_TRUE(pushB.Ping());
    ASSERT_EQ(a.Get(wire::path::FriendsAdd(a.id, b.id)).status, 200);
    EXPECT_EQ(pushB.NextType(), static_cast<int>(wire::PubSubEventType::FriendsAddRemove));
    ASSERT_EQ(a.Get(wire::path::ChallengeNew(a.id, b.id, 2)).status, 200);
    EXPECT_EQ(pushB.NextType(), static_cast<int>(wire::PubSubEventType::Challenge));
    cluster.Advance(1s);
    EXPECT_EQ(b.Get(wire::path::ChallengeUpdate(b.id, a.id)).status, 200);
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"], "");
    cluster.Advance(1s);
    EXPECT_EQ(a.Get(wire::path::ChallengeUpdate(a.id, b.id)).status, 200);
    auto id = a.Get(wire::path::ChallengeMatch(a.id, b.id)).Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(b.Get(wire::path::ChallengeMatch(b.id, a.id)).Json()["gameid"], id);
    EXPECT_EQ(Game(b)["stageId"], 2);
}

Player RegisterAt(std::uint16_t port, const std::string& nick)
{
    Player player{"", "", "", HttpClient(port)};
    auto made = player.http.Get(wire::path::Register(203)).Json();
    player.id = made["uniqueUserId"];
    player.secret = made["secretId"];
    player.token = made["session"]["token"];
    EXPECT_EQ(player.Get(wire::path::SetNickname(player.id, nick)).status, 200);
    return player;
}

std::int64_t OpenSockets(TestServer& node)
{
    auto metrics = node.Client().Get("/metrics").body;
    auto at = metrics.find("\nquadlo_open_sockets ");
    return at == std::string::npos ? -1 : std::stoll(metrics.substr(at + 21));
}

// Two players whose match has begun: each has made one move (Alice in column 0, Bob in column 1).
struct OpenedMatch {
    OpenedMatch(Cluster& cluster, Player alice, Player bob) : a(std::move(alice)), b(std::move(bob))
    {
        id = PairAcrossNodes(cluster, a, b);
        cluster.Advance(WarmUp);
        EXPECT_EQ(a.Get(wire::path::Move(a.id, 0)).status, 200);
        cluster.Advance(1s);
        EXPECT_EQ(b.Get(wire::path::Move(b.id, 1)).status, 200);
    }

    Player a;
    Player b;
    std::string id;
};

// Every node watches every running match; a time-out is still decided once.
TEST(Cluster, ATimeOutIsDecidedOnceWhileEveryNodeWatches)
{
    Cluster cluster(2);
    OpenedMatch match(cluster, Register(cluster.Node(0), "Alice"), Register(cluster.Node(1), "Bob"));
    ASSERT_FALSE(match.id.empty());
    // Then nobody moves: Alice's turns run out one by one until she has lost.
    for (int i = 0; i < 8; ++i)
        cluster.Advance(Turn);
    cluster.Advance(Grace);
    EXPECT_EQ(Game(match.a)["gameover"]["over"], true);
    EXPECT_EQ(Game(match.b)["gameover"]["winner"], 1);
    EXPECT_EQ(
        Count(cluster.Db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'match-pot' AND ref = '" + match.id + "'"), 1);
    EXPECT_EQ(match.b.Gold(), 1050);
    ExpectLedgerBalances(cluster.Db());
}

// The players know only HAProxy's address. A node dies mid-match: HAProxy's health checks take it
// out, the player whose push socket it held opens another through HAProxy, nothing answered before
// the kill is lost, the turn that runs out on the node left passes once, and they finish the match.
TEST(Cluster, AKilledNodesPlayersReconnectThroughTheLoadBalancerAndFinishTheMatch)
{
    Cluster cluster(2, {"--trusted-proxy", "127.0.0.2"});
    auto port = cluster.StartProxy();
    auto alice = RegisterAt(port, "Alice");
    auto bob = RegisterAt(port, "Bob");
    std::array<std::string, 2> secrets = {alice.secret, bob.secret};
    std::array<std::unique_ptr<PushSocket>, 2> pushes;
    for (int i = 0; i < 2; ++i) {
        pushes[i] = std::make_unique<PushSocket>(port, secrets[i]);
        ASSERT_TRUE(pushes[i]->Ping());
    }
    ASSERT_EQ(OpenSockets(cluster.Node(0)), 1) << "one push socket on each node";
    OpenedMatch match(cluster, std::move(alice), std::move(bob));
    ASSERT_FALSE(match.id.empty());
    auto& [a, b, id] = match;
    ASSERT_EQ(a.Get(wire::path::Move(a.id, 0)).status, 200);
    cluster.Advance(1s);

    cluster.Kill(0);
    ASSERT_TRUE(cluster.AwaitProxyStatus(0, "DOWN")) << cluster.ProxyStatus(0);
    int reconnected = 0;
    for (int i = 0; i < 2; ++i)
        if (!pushes[i]->Ping(2s)) {
            pushes[i] = std::make_unique<PushSocket>(port, secrets[i]);
            ASSERT_TRUE(pushes[i]->Ping());
            ++reconnected;
        }
    EXPECT_EQ(reconnected, 1) << "the socket on the dead node closed, the other stayed";
    EXPECT_EQ(OpenSockets(cluster.Node(1)), 2);
    auto nextMove = [](PushSocket& push) {
        int type = push.NextType();
        while (type == GameStarted)
            type = push.NextType();
        return type;
    };

    // Bob's turn runs out on the node left: once, so Alice is at turn.
    cluster.Advance(Turn + Grace);
    auto moved = a.Get(wire::path::Move(a.id, 0));
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(moved.Json()["moveCount"], 5) << "three turns answered before the kill, one run out, this move";
    EXPECT_EQ(nextMove(*pushes[1]), MoveMade);
    cluster.Advance(1s);
    ASSERT_EQ(b.Get(wire::path::Move(b.id, 1)).status, 200);
    EXPECT_EQ(nextMove(*pushes[0]), MoveMade);
    cluster.Advance(1s);
    auto won = a.Get(wire::path::Move(a.id, 0)).Json();
    EXPECT_EQ(won["gameover"]["over"], true) << "four of Alice's in column 0";
    EXPECT_EQ(won["gameover"]["winner"], 0);
    EXPECT_EQ(nextMove(*pushes[1]), MoveMade);
    EXPECT_EQ(a.Gold(), 1050);
    EXPECT_EQ(Count(cluster.Db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'match-pot' AND ref = '" + id + "'"), 1);
    ExpectLedgerBalances(cluster.Db());
}

// Players who only know the load balancer's address: any request may reach any node.
TEST(Cluster, AMatchThroughTheLoadBalancerWithItsPlayersOnTwoNodes)
{
    Cluster cluster(2, {"--trusted-proxy", "127.0.0.2"});
    auto port = cluster.StartProxy();
    auto a = RegisterAt(port, "Alice");
    auto b = RegisterAt(port, "Bob");
    PushSocket pushA(port, a.secret);
    PushSocket pushB(port, b.secret);
    ASSERT_TRUE(pushA.Ping() && pushB.Ping());
    EXPECT_EQ(OpenSockets(cluster.Node(0)), 1) << "one push socket on each node";
    EXPECT_EQ(OpenSockets(cluster.Node(1)), 1);

    const std::string path = "/match/0?d=0";
    EXPECT_EQ(a.User(path).Json()["gameid"], "");
    cluster.Advance(1ms);
    auto id = b.User(path).Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(a.User(path).Json()["gameid"], id);
    cluster.Advance(WarmUp);
    bool over = false;
    for (int turn = 0; turn < 7 && !over; ++turn) {
        auto& player = turn % 2 == 0 ? a : b;
        auto& opponent = turn % 2 == 0 ? pushB : pushA;
        auto moved = player.Get(wire::path::Move(player.id, turn % 2));
        ASSERT_EQ(moved.status, 200) << moved.body;
        over = moved.Json()["gameover"]["over"];
        int type = opponent.NextType();
        while (type == GameStarted)
            type = opponent.NextType();
        EXPECT_EQ(type, MoveMade) << "turn " << turn;
        cluster.Advance(1s);
    }
    EXPECT_TRUE(over);
    EXPECT_EQ(Game(b)["gameover"]["winner"], 0);
    EXPECT_EQ(a.Gold(), 1050);
    ExpectLedgerBalances(cluster.Db());
}

std::int64_t Refused(TestServer& node)
{
    auto metrics = node.Client().Get("/metrics").body;
    auto at = metrics.find("\nquadlo_requests_refused_total ");
    return at == std::string::npos ? -1 : std::stoll(metrics.substr(at + 31));
}

// Behind HAProxy one client's requests reach both nodes by turns. The limits are counted in Redis, so
// a client over one is refused whichever node it lands on: registrations of one address, requests of
// one user (which the nodes take from Redis two at a time, so that count is a range).
TEST(Cluster, AClientOverALimitIsRefusedWhicheverNodeItLandsOn)
{
    Cluster cluster(
        2, {"--trusted-proxy", "127.0.0.2", "--register-burst", "3", "--user-burst", "32", "--user-per-second", "8"});
    auto port = cluster.StartProxy();
    std::vector<int> registered;
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) {
        auto answer = HttpClient(port).Get(wire::path::Register(203));
        registered.push_back(answer.status);
        if (answer.status == 200)
            players.push_back({answer.Json()["uniqueUserId"], "", answer.Json()["session"]["token"], HttpClient(port)});
    }
    EXPECT_EQ(registered, (std::vector<int>{200, 200, 200, 429, 429, 429})) << "a burst of 3 from one address";
    ASSERT_FALSE(players.empty());
    auto refused = std::array{Refused(cluster.Node(0)), Refused(cluster.Node(1))};
    EXPECT_GT(refused[0], 0);
    EXPECT_GT(refused[1], 0);

    int answered = 0;
    for (int i = 0; i < 64; ++i)
        answered += players[0].User("/profile").status == 200;
    // Each node alone would answer 32; a few tokens come back while the requests are sent.
    EXPECT_GE(answered, 30) << "a burst of 32 requests of one user";
    EXPECT_LE(answered, 40);
    EXPECT_GT(Refused(cluster.Node(0)), refused[0]);
    EXPECT_GT(Refused(cluster.Node(1)), refused[1]);
    ASSERT_GT(players.size(), 1u);
    EXPECT_EQ(players[1].User("/profile").status, 200) << "another user has an allowance of their own";
}

// A player's chat and aims spread over both nodes are paced once: 4 chat messages at once, then
// 429; 4 aims a second reach the opponent, the others are dropped.
TEST(Cluster, AMatchsChatAndAimsArePacedAcrossTheNodes)
{
    Cluster cluster(2, {"--trusted-proxy", "127.0.0.2"});
    auto port = cluster.StartProxy();
    auto alice = RegisterAt(port, "Alice");
    auto bob = RegisterAt(port, "Bob");
    PushSocket pushB(port, bob.secret);
    ASSERT_TRUE(pushB.Ping());
    OpenedMatch match(cluster, std::move(alice), std::move(bob));
    ASSERT_FALSE(match.id.empty());
    auto& a = match.a;

    std::vector<int> chats;
    for (int i = 0; i < 6; ++i)
        chats.push_back(a.Get(wire::path::SendChat(a.id, 1)).status);
    EXPECT_EQ(chats, (std::vector<int>{200, 200, 200, 200, 429, 429}));

    const int CamUpdate = static_cast<int>(wire::PubSubEventType::CamUpdate);
    while (pushB.Next(500ms)) {
        // What the opponent had been told so far: the start, moves, chat.
    }
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(a.Get(wire::path::CameraAngle(a.id, 1.0f + 0.1f * static_cast<float>(i))).status, 200);
    int aims = 0;
    for (int type = pushB.NextType(1s); type >= 0; type = pushB.NextType(1s))
        aims += type == CamUpdate;
    // Each node alone would relay all 8; a token may come back while they are sent.
    EXPECT_GE(aims, 4);
    EXPECT_LE(aims, 5);
}

// A user's push sockets count on every node: a new one closes the oldest beyond the cap, on
// whichever node that one is.
TEST(Cluster, ANewPushSocketClosesTheUsersOldestOnAnotherNode)
{
    Cluster cluster(2, {"--sockets-per-user", "1"});
    auto alice = Register(cluster.Node(0), "Alice");
    PushSocket first(cluster.Node(0).Port(), alice.secret);
    ASSERT_TRUE(first.Ping());
    PushSocket second(cluster.Node(1).Port(), alice.secret);
    ASSERT_TRUE(second.Ping());
    EXPECT_FALSE(first.Next(5s)) << "the socket on the other node closes";
    EXPECT_TRUE(first.Closed());
    PushSocket third(cluster.Node(0).Port(), alice.secret);
    ASSERT_TRUE(third.Ping());
    EXPECT_FALSE(second.Next(5s));
    EXPECT_TRUE(second.Closed());
    EXPECT_TRUE(third.Ping()) << "the newest stays open";
    EXPECT_EQ(OpenSockets(cluster.Node(0)) + OpenSockets(cluster.Node(1)), 1);
}

// Without Redis each node counts the limits on its own again: a client the load balancer spreads over
// two nodes gets up to twice them, but no more, and nothing else stops.
TEST(Cluster, WithoutRedisEachNodeKeepsItsOwnLimits)
{
    Cluster cluster(2, {"--trusted-proxy", "127.0.0.2", "--register-burst", "2"});
    auto port = cluster.StartProxy();
    cluster.StopRedis();
    std::vector<int> registered;
    for (int i = 0; i < 6; ++i)
        registered.push_back(HttpClient(port).Get(wire::path::Register(203)).status);
    EXPECT_EQ(registered, (std::vector<int>{200, 200, 200, 200, 429, 429})) << "a burst of 2 on each node";
}

// The first work of each node after PostgreSQL restarted meets the broken connection: its periodic
// look for the matches of other nodes fails once and must go on, so that a match made afterwards on
// a node that then dies still runs out on the node left.
TEST(Cluster, AfterAPostgresRestartANodeStillTakesUpTheMatchesOfADeadOne)
{
    Cluster cluster(2);
    PostgresServer::Shared().Restart();
    cluster.Advance(2s);
    OpenedMatch match(cluster, Register(cluster.Node(1), "Alice"), Register(cluster.Node(1), "Bob"));
    ASSERT_FALSE(match.id.empty());
    cluster.Advance(2s);
    cluster.Kill(1);
    for (int i = 0; i < 8; ++i)
        cluster.Advance(Turn);
    cluster.Advance(Grace);
    // Read from the database: a request to the node would load the match and settle it itself.
    EXPECT_EQ(Count(cluster.Db(), "SELECT over FROM matches WHERE id = '" + match.id + "'"), 1)
        << "the node left decided the time-outs";
    EXPECT_EQ(
        Count(cluster.Db(), "SELECT COUNT(*) FROM ledger WHERE reason = 'match-pot' AND ref = '" + match.id + "'"), 1);
    ExpectLedgerBalances(cluster.Db());
}

// PostgreSQL restarts while a bot's move waits for it: the bot moves once it is back, within its
// turn, though each connection the restart broke fails once more on the way (its retries' too).
TEST(Cluster, ABotWhoseMoveMetAPostgresRestartMovesOnceItIsBack)
{
    Cluster cluster(1, {"--bot-after", "0"});
    auto human = Register(cluster.Node(0));
    ASSERT_FALSE(human.User("/match/0?d=0").Json()["gameid"].get<std::string>().empty());
    cluster.Advance(WarmUp);
    ASSERT_EQ(human.Get(wire::path::Move(human.id, 3)).status, 200);
    {
        WriteLock held(cluster.Db());
        // Past the bot's thinking time (at most 4 s): its move waits for the held tables.
        std::thread advance([&] { cluster.Advance(5s); });
        EXPECT_TRUE(held.AwaitWaiter()) << "the bot's move waits for the database";
        PostgresServer::Shared().Restart();
        advance.join();
    }
    // The node's reads meet broken connections too: ask until one answers.
    auto game = [&] {
        for (int i = 0; i < 10; ++i)
            if (auto answer = human.User("/game"); answer.status == 200)
                return answer.Json();
        return nlohmann::json::object();
    };
    for (int second = 0; second < 10 && game()["moves"].size() < 2; ++second)
        cluster.Advance(1s);
    auto record = game();
    ASSERT_EQ(record["moves"].size(), 2u) << "the bot moves again once PostgreSQL is back";
    EXPECT_EQ(record["moves"][1]["p"], 1);
    EXPECT_EQ(record["moveCount"], 2) << "within its turn";
}

// What the nodes answered while PostgreSQL restarted: the changes answered as done, and how the
// rest were answered.
struct Answers {
    std::mutex mutex;
    std::map<std::string, std::vector<int>> moves; // match id: its columns up to the last answered move
    std::vector<std::pair<std::string, std::string>> purchases; // player, transaction id
    std::vector<std::pair<std::string, int>> cubes; // player, skin bought
    std::vector<std::pair<std::string, std::string>> friends; // player, friend added
    std::map<int, int> failures; // status (0: none) of every answer but 200, and how many
    std::chrono::steady_clock::duration slowest{};
    std::atomic<int> done{0};
    std::atomic<bool> restarting{false};
    std::atomic<bool> stop{false};

    // Sends through `send`, noting how it was answered.
    template <class Send>
    HttpResult Note(Send send)
    {
        auto started = std::chrono::steady_clock::now();
        HttpResult answer;
        try {
            answer = send();
        } catch (const std::exception&) {
            answer.status = 0;
        }
        auto took = std::chrono::steady_clock::now() - started;
        std::lock_guard lock(mutex);
        slowest = std::max(slowest, took);
        if (answer.status == 200)
            ++done;
        else
            ++failures[answer.status];
        return answer;
    }
};

// A worker's answers done since PostgreSQL came back.
struct Progress {
    std::atomic<int> afterRestart{0};
    void Count(Answers& answers, const HttpResult& answer)
    {
        if (answer.status == 200 && !answers.restarting)
            ++afterRestart;
    }
};

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Matches back to back between a player on each node, the columns taken from the record again
// after any failed move (a move answered with an error may still have been made).
void PlayMatches(Player a, Player b, int stage, Answers& answers, Progress& progress)
{
    const std::string path = "/match/" + std::to_string(stage) + "?d=0";
    auto poll = [&](Player& p) {
        auto answer = answers.Note([&] { return p.User(path); });
        return answer.status == 200 ? answer.Json()["gameid"].get<std::string>() : std::string("?");
    };
    while (!answers.stop) {
        std::string id;
        while (!answers.stop && id.empty()) {
            poll(a);
            auto found = poll(b);
            if (!found.empty() && found != "?" && poll(a) == found)
                id = found;
            else
                Pause();
        }
        std::vector<int> columns;
        std::vector<int> heights(7, 0);
        bool over = false;
        while (!answers.stop && !over) {
            auto& player = columns.size() % 2 == 0 ? a : b;
            int column = (static_cast<int>(columns.size()) * 3 + static_cast<int>(id[0])) % 7;
            while (heights[column] == 6)
                column = (column + 1) % 7;
            auto moved = answers.Note([&] { return player.Get(wire::path::Move(player.id, column)); });
            progress.Count(answers, moved);
            if (moved.status == 200) {
                ++heights[column];
                columns.push_back(column);
                over = moved.Json()["gameover"]["over"];
                std::lock_guard lock(answers.mutex);
                answers.moves[id] = columns;
                continue;
            }
            // Whatever the answer, the record says which moves were made.
            for (;;) {
                auto game = answers.Note([&] { return player.User("/game"); });
                if (game.status == 200) {
                    auto record = game.Json();
                    columns.clear();
                    std::fill(heights.begin(), heights.end(), 0);
                    for (const auto& move : record["moves"]) {
                        columns.push_back(move["c"]);
                        ++heights[columns.back()];
                    }
                    over = record["gameover"]["over"];
                    break;
                }
                if (answers.stop)
                    return;
                Pause();
            }
        }
        for (auto* p : {&a, &b})
            while (!answers.stop && answers.Note([&] { return p->User("/game/leave"); }).status != 200)
                Pause();
    }
}

// Buys gold and skins by turns.
void ChangeGold(Player player, int worker, Answers& answers, Progress& progress)
{
    for (int i = 0; !answers.stop; ++i) {
        if (i % 2 == 0) {
            auto tid = "t-" + std::to_string(worker) + "-" + std::to_string(i);
            auto bought = answers.Note([&] {
                return player.Post(wire::path::GoldPurchased(player.id),
                                   wire::Encode(wire::PurchasedRequest{"google", 0, "gold_tier2", "s", "r", tid}));
            });
            progress.Count(answers, bought);
            if (bought.status == 200) {
                std::lock_guard lock(answers.mutex);
                answers.purchases.emplace_back(player.id, tid);
            }
        } else {
            int cube = 2 + (i / 2 + worker) % 34;
            auto bought = answers.Note([&] { return player.User("/cubes/" + std::to_string(cube) + "/buy"); });
            progress.Count(answers, bought);
            if (bought.status == 200) {
                std::lock_guard lock(answers.mutex);
                answers.cubes.emplace_back(player.id, cube);
            }
        }
    }
}

// Befriends the players of `pool` one by one, a few a second as people do.
void AddFriends(Player player, const std::vector<std::string>& pool, Answers& answers, Progress& progress)
{
    for (std::size_t i = 0; !answers.stop; ++i) {
        const auto& other = pool[i % pool.size()];
        auto added = answers.Note([&] { return player.Get(wire::path::FriendsAdd(player.id, other)); });
        progress.Count(answers, added);
        if (added.status == 200) {
            std::lock_guard lock(answers.mutex);
            answers.friends.emplace_back(player.id, other);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

// PostgreSQL restarts (stopped at once, as a crash would) while both nodes take a steady load of
// moves, purchases, skins and friendships: while it is down every request is answered at once
// with an error, afterwards each kind succeeds again, and every change answered as done is in the
// database, with the ledger balanced.
TEST(Cluster, APostgresRestartUnderLoadLosesNothingAnsweredAndIsAnsweredWithErrorsMeanwhile)
{
    TempFolder assetsFolder;
    auto assets = WriteAssets(assetsFolder.path, R"([
    {"stageId":0,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10},
    {"stageId":1,"columns":7,"height":6,"moveTimeInMs":20000,"fee":10}])");
    Cluster cluster(2,
                    {"--wall-clock", "--dev-store", "--warm-up", "0", "--bot-after", "3600", "--user-burst", "0",
                     "--register-burst", "0", "--assets", assets});
    auto on = [&](int node) { return Register(cluster.Node(node % 2)); };
    std::vector<Player> players;
    for (int i = 0; i < 4; ++i)
        players.push_back(on(i));
    std::vector<std::string> pool;
    for (int i = 0; i < 12; ++i)
        pool.push_back(on(i).id);

    Answers answers;
    constexpr int Workers = 8;
    std::array<Progress, Workers> progress;
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i)
        workers.emplace_back([&, i, a = std::move(players[2 * i]), b = std::move(players[2 * i + 1])]() mutable {
            PlayMatches(std::move(a), std::move(b), i, answers, progress[i]);
        });
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] { ChangeGold(on(i), i, answers, progress[2 + i]); });
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&, i] { AddFriends(on(i), pool, answers, progress[5 + i]); });

    while (answers.done < 400)
        Pause();
    answers.restarting = true;
    PostgresServer::Shared().Restart();
    answers.restarting = false;
    // Every worker gets on again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline &&
           std::any_of(progress.begin(), progress.end(), [](const Progress& p) { return p.afterRestart < 5; }))
        Pause();
    answers.stop = true;
    for (auto& worker : workers)
        worker.join();

    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_GE(progress[i].afterRestart, 5) << "worker " << i << " succeeds again after the restart";
    EXPECT_GT(answers.failures.size(), 0u) << "the restart came in the middle of the load";
    for (const auto& [status, count] : answers.failures)
        EXPECT_TRUE(status == 503) << count << " answers with status " << status
                                   << ": a client must see that the server is unavailable for now";
    EXPECT_LT(answers.slowest, std::chrono::seconds(10)) << "no request waits for the database to come back";
    EXPECT_TRUE(cluster.Node(0).Running() && cluster.Node(1).Running());

    const auto& db = cluster.Db();
    for (const auto& [id, columns] : answers.moves) {
        ASSERT_GE(Count(db, "SELECT COUNT(*) FROM moves WHERE match_id = '" + id + "'"),
                  static_cast<std::int64_t>(columns.size()))
            << id;
        for (std::size_t i = 0; i < columns.size(); ++i)
            ASSERT_EQ(Count(db, "SELECT col FROM moves WHERE match_id = '" + id + "' AND idx = " + std::to_string(i)),
                      columns[i]);
    }
    for (const auto& [player, tid] : answers.purchases)
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM purchases WHERE tid = '" + tid + "' AND user_id = '" + player + "'"),
                  1);
    for (const auto& [player, cube] : answers.cubes)
        EXPECT_EQ(Count(db,
                        "SELECT COUNT(*) FROM cubes_owned WHERE user_id = '" + player +
                            "' AND cube = " + std::to_string(cube)),
                  1);
    for (const auto& [player, other] : answers.friends)
        EXPECT_EQ(
            Count(db, "SELECT COUNT(*) FROM friends WHERE user_id = '" + player + "' AND friend_id = '" + other + "'"),
            1);
    EXPECT_GT(answers.moves.size(), 0u);
    EXPECT_GT(answers.purchases.size(), 0u);
    EXPECT_GT(answers.friends.size(), 0u);
    ExpectLedgerBalances(db);
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM users u WHERE gold <> "
                    "(SELECT balance FROM ledger l WHERE l.user_id = u.id ORDER BY id DESC LIMIT 1)"),
              0);
    EXPECT_EQ(
        Count(db,
              "SELECT COUNT(*) FROM matches m WHERE (SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE ref = m.id) "
              "<> CASE WHEN over = 1 THEN 0 ELSE -2 * fee END"),
        0);
    EXPECT_EQ(Count(db, "SELECT MIN(gold) >= 0 FROM users"), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(cluster.Node(i).Client().Get("/healthz").status, 200);
}

} // namespace
} // namespace quadlo::server::testing::cluster
