#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "protocol/Wire.h"
#include "tests/server/support/Cluster.h"
#include "tests/server/support/Db.h"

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

} // namespace
} // namespace quadlo::server::testing::cluster
