// Two headless client processes with their own device folders play through one real server:
// matched on stage 0 from the menu, aiming with the camera and dropping through the match
// controllers, each reporting what its device shows.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/ProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;
using Board = std::vector<std::pair<int, int>>;

constexpr int Win = 1;
constexpr int Loose = 2;
constexpr int Stage0Fee = 50;

// Two scripted clients on one server, started together; `a` and `b` index them by the side
// the server gave each.
struct Duel {
    Duel(ServerProcess::Options options, const std::string& asA, const std::string& asB)
        : server(std::move(options)), scriptA(asA), scriptB(asB)
    {
        for (int i = 0; i < 2; ++i)
            clients[i] = std::make_unique<ClientProcess>(ScriptedClient(server, folders[i].Path(), asA, asB));
    }

    // Both were matched with each other; false with the reason in the test's output.
    bool Matched()
    {
        for (int i = 0; i < 2; ++i) {
            auto match = clients[i]->WaitForEvent("match");
            if (!match) {
                ADD_FAILURE() << "client " << i << " found no match:\n" << clients[i]->Transcript();
                return false;
            }
            matches[i] = *match;
        }
        EXPECT_EQ(matches[0]["id"], matches[1]["id"]);
        EXPECT_NE(matches[0]["me"], matches[1]["me"]);
        a = matches[0]["me"] == 0 ? 0 : 1;
        b = 1 - a;
        return matches[0]["id"] == matches[1]["id"];
    }

    ClientProcess& A() { return *clients[a]; }
    ClientProcess& B() { return *clients[b]; }

    // Both are back in the menu and ended well.
    void BothDone()
    {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(clients[i]->Wait(), 0) << clients[i]->Transcript();
    }

    ServerProcess server;
    std::string scriptA, scriptB;
    core::testing::TempFolder folders[2];
    std::unique_ptr<ClientProcess> clients[2];
    json matches[2];
    int a = 0, b = 1;
};

Board LastBoard(const ClientProcess& client)
{
    const auto boards = client.Events("board");
    return boards.empty() ? Board{} : BoardOf(boards.back());
}

bool IsPrefix(const Board& part, const Board& whole)
{
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Gold the account showed in the menu before the match and after it.
std::pair<long long, long long> GoldAroundMatch(const ClientProcess& client)
{
    long long before = -1, after = -1;
    bool matched = false;
    for (const auto& line : client.Lines()) {
        if (line.find("state: Menu -> MatchMaking") != std::string::npos)
            matched = true;
        if (line.empty() || line[0] != '{')
            continue;
        const json event = json::parse(line);
        if (event["e"] != "gold" || event["state"] != "Menu")
            continue;
        (matched ? after : before) = event["gold"].get<long long>();
    }
    return {before, after};
}

json SortedLit(const ClientProcess& client)
{
    const auto lit = client.Events("lit");
    if (lit.empty())
        return json::array();
    auto cells = lit.back()["cells"].get<std::vector<std::array<int, 3>>>();
    std::sort(cells.begin(), cells.end());
    return cells;
}

TEST(WholeMatch, TwoClientsPlayAScriptedGameToFourInARow)
{
    // A lines up the bottom row from column 1 to 4; B answers on the right without blocking.
    Duel duel(Server(), "1,2,3,4", "6,5,6");
    ASSERT_TRUE(duel.Matched());
    EXPECT_EQ(duel.matches[duel.a]["stage"], 0);
    EXPECT_EQ(duel.matches[duel.a]["fee"], Stage0Fee);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(duel.clients[i]->WaitForEvent("over")) << duel.clients[i]->Transcript();
    duel.BothDone();

    const Board expected{{0, 1}, {1, 6}, {0, 2}, {1, 5}, {0, 3}, {1, 6}, {0, 4}};
    for (ClientProcess* client : {&duel.A(), &duel.B()}) {
        SCOPED_TRACE(client == &duel.A() ? "A" : "B");
        EXPECT_EQ(LastBoard(*client), expected) << client->Transcript();
        for (const json& board : client->Events("board"))
            EXPECT_TRUE(IsPrefix(BoardOf(board), expected)) << "a board off the match: " << board.dump();
        EXPECT_TRUE(client->Has("state: InGame -> GameOver"));
        EXPECT_TRUE(client->Has("bot: quitting the game-over screen")) << "left with the screen's quit button";
        const auto menus = client->Events("menu");
        ASSERT_FALSE(menus.empty());
        EXPECT_EQ(menus.back()["from"], "GameOver");
        EXPECT_EQ(menus.back()["openStageSelection"], true) << "the menu opens the stage selection";
        const json line = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
        EXPECT_EQ(SortedLit(*client), line) << "the winning line is lit on both devices";
    }

    // Each side saw where the other aimed before its cube fell.
    auto sawAim = [](const ClientProcess& watcher, int column, std::size_t movesBefore) {
        for (const json& aim : watcher.Events("aim"))
            if (aim["column"] == column && aim["moves"] == movesBefore)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ClientProcess& watcher = expected[i].first == 0 ? duel.B() : duel.A();
        EXPECT_TRUE(sawAim(watcher, expected[i].second, i)) << "move " << i + 1 << "'s aim\n" << watcher.Transcript();
    }

    const auto overA = duel.A().Events("over").back();
    const auto overB = duel.B().Events("over").back();
    EXPECT_EQ(overA["outcome"], Win);
    EXPECT_EQ(overA["gaveUp"], false);
    EXPECT_EQ(overB["outcome"], Loose);

    const auto [beforeA, afterA] = GoldAroundMatch(duel.A());
    const auto [beforeB, afterB] = GoldAroundMatch(duel.B());
    ASSERT_GE(beforeA, 0);
    ASSERT_GE(beforeB, 0);
    EXPECT_EQ(afterA - beforeA, Stage0Fee) << "the winner takes the pot of both stakes";
    EXPECT_EQ(afterB - beforeB, -Stage0Fee) << "the loser's stake is gone";
}

TEST(WholeMatch, AMoveTheServerRefusesLeavesTheMoversBoardAtOnceAndNeverReachesTheOpponent)
{
    // A's second move drops after the server's turn ran out while A's clock stood still; B
    // lets that turn pass, and A then wins in column 0.
    Duel duel(Server({"--move-time-ms", "4000"}), "0,late:1,0,0,0", "6,wait,6,6");
    ASSERT_TRUE(duel.Matched());
    const Board refused{{0, 0}, {1, 6}, {0, 1}};
    ASSERT_TRUE(duel.A().WaitForEvent("board", [&](const json& e) { return BoardOf(e) == refused; }))
        << duel.A().Transcript();
    ASSERT_TRUE(duel.A().WaitForText("refused by the server")) << duel.A().Transcript();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(duel.clients[i]->WaitForEvent("over")) << duel.clients[i]->Transcript();
    duel.BothDone();

    // On A the refused cube was the last one shown before the board went back to the server's.
    const auto boards = duel.A().Events("board");
    const auto at = std::find_if(boards.begin(), boards.end(), [&](const json& e) { return BoardOf(e) == refused; });
    ASSERT_NE(at, boards.end());
    ASSERT_NE(at + 1, boards.end());
    EXPECT_EQ(BoardOf(*(at + 1)), (Board{{0, 0}, {1, 6}})) << "taken back at once";

    const Board expected{{0, 0}, {1, 6}, {0, 0}, {1, 6}, {0, 0}, {1, 6}, {0, 0}};
    EXPECT_EQ(LastBoard(duel.A()), expected) << duel.A().Transcript();
    EXPECT_EQ(LastBoard(duel.B()), expected) << duel.B().Transcript();
    for (const json& board : duel.B().Events("board"))
        EXPECT_TRUE(IsPrefix(BoardOf(board), expected)) << "B never shows the refused cube: " << board.dump();
    EXPECT_EQ(duel.A().Events("over").back()["outcome"], Win);
    EXPECT_EQ(duel.B().Events("over").back()["outcome"], Loose);

    int refusedMoves = 0;
    for (const auto& request : duel.server.Requests())
        refusedMoves += request.target.find("/game/move?v=1") != std::string::npos && request.status == 409;
    EXPECT_EQ(refusedMoves, 1) << "the server refused the late move once";
}

TEST(WholeMatch, GivingUpEndsTheMatchForBothWithTheStakeToTheOther)
{
    Duel duel(Server(), "1,giveup", "6");
    ASSERT_TRUE(duel.Matched());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(duel.clients[i]->WaitForEvent("over")) << duel.clients[i]->Transcript();
    duel.BothDone();

    std::vector<std::string> taps;
    for (const json& tap : duel.A().Events("tap"))
        taps.push_back(tap["name"]);
    EXPECT_EQ(taps, (std::vector<std::string>{"menu", "giveup"})) << "through the in-match menu, once";

    const auto overA = duel.A().Events("over").back();
    const auto overB = duel.B().Events("over").back();
    EXPECT_EQ(overA["outcome"], Loose);
    EXPECT_EQ(overB["outcome"], Win);
    EXPECT_EQ(overB["gaveUp"], true) << "a win without a line";
    EXPECT_EQ(SortedLit(duel.B()), json::array());
    EXPECT_EQ(LastBoard(duel.A()), (Board{{0, 1}, {1, 6}}));
    EXPECT_EQ(LastBoard(duel.B()), (Board{{0, 1}, {1, 6}}));

    const auto [beforeA, afterA] = GoldAroundMatch(duel.A());
    const auto [beforeB, afterB] = GoldAroundMatch(duel.B());
    EXPECT_EQ(afterA - beforeA, -Stage0Fee);
    EXPECT_EQ(afterB - beforeB, Stage0Fee);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(duel.clients[i]->Events("menu").back()["from"], "GameOver");
}

TEST(WholeMatch, TurnsPassOnTimeOutAndThreeMissedTurnsLoseTheMatch)
{
    // After its first cube A stops moving: each of its turns runs out and passes to B; the third
    // costs A the match.
    Duel duel(Server({"--move-time-ms", "2000"}), "0,wait,wait,wait", "6,5,4,wait");
    ASSERT_TRUE(duel.Matched());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(duel.clients[i]->WaitForEvent("over")) << duel.clients[i]->Transcript();
    duel.BothDone();

    // A's second turn passed to B with two cubes on the board, on both devices.
    auto passed = [](const ClientProcess& client, bool localIsB) {
        for (const json& turn : client.Events("turn"))
            if (turn["turn"] == 3 && turn["moves"] == 2 && turn["warmUp"] == false && turn["local"] == localIsB)
                return true;
        return false;
    };
    EXPECT_TRUE(passed(duel.A(), false)) << duel.A().Transcript();
    EXPECT_TRUE(passed(duel.B(), true)) << duel.B().Transcript();

    const auto overA = duel.A().Events("over").back();
    const auto overB = duel.B().Events("over").back();
    EXPECT_EQ(overA["outcome"], Loose);
    EXPECT_EQ(overB["outcome"], Win);
    EXPECT_EQ(overB["gaveUp"], true) << "won by the opponent's time-outs, without a line";
    EXPECT_EQ(overB["serverOver"], true) << "the end came from the server's record";
    const Board expected{{0, 0}, {1, 6}, {1, 5}, {1, 4}};
    EXPECT_EQ(LastBoard(duel.A()), expected);
    EXPECT_EQ(LastBoard(duel.B()), expected);
}

TEST(WholeMatch, ARestartedClientFindsItsMatchAgainAndRebuildsItsBoard)
{
    Duel duel(Server(), "1,2,3,4", "6,5,6");
    ASSERT_TRUE(duel.Matched());
    // A is closed right after its second cube reached the server, then started again with the
    // rest of its script on the same device folder.
    ASSERT_TRUE(duel.A().WaitForText("move 3 accepted by the server")) << duel.A().Transcript();
    duel.A().Kill();
    ASSERT_TRUE(duel.B().WaitForEvent("board", [](const json& e) { return e["moves"].size() == 4; }))
        << duel.B().Transcript();

    ClientProcess again(ScriptedClient(duel.server, duel.folders[duel.a].Path(), "3,4", ""));
    ASSERT_TRUE(again.WaitForText("state: Connecting -> MatchMaking")) << again.Transcript();
    EXPECT_FALSE(again.Has("state: Connecting -> Menu")) << "the running match is found from the account";
    const auto match = again.WaitForEvent("match");
    ASSERT_TRUE(match) << again.Transcript();
    EXPECT_EQ((*match)["id"], duel.matches[duel.a]["id"]);
    EXPECT_EQ((*match)["me"], 0);
    const auto rebuilt = again.WaitForEvent("board", [](const json& e) { return !e["moves"].empty(); });
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(BoardOf(*rebuilt), (Board{{0, 1}, {1, 6}, {0, 2}, {1, 5}})) << "the whole board at once";

    ASSERT_TRUE(again.WaitForEvent("over")) << again.Transcript();
    ASSERT_TRUE(duel.B().WaitForEvent("over")) << duel.B().Transcript();
    EXPECT_EQ(again.Wait(), 0) << again.Transcript();
    EXPECT_EQ(duel.B().Wait(), 0) << duel.B().Transcript();
    const Board expected{{0, 1}, {1, 6}, {0, 2}, {1, 5}, {0, 3}, {1, 6}, {0, 4}};
    EXPECT_EQ(LastBoard(again), expected);
    EXPECT_EQ(LastBoard(duel.B()), expected);
    EXPECT_EQ(again.Events("over").back()["outcome"], Win);
    EXPECT_EQ(duel.B().Events("over").back()["outcome"], Loose);
}

} // namespace
} // namespace quadlo::e2e
