/*
 * Plays matches through the HTTP routes and push sockets and checks turns, stakes, chat,
 * matchmaking and bots. A typical test pairs two players, advances the server's clock past the
 * warm-up, sends moves and then reads the record, the gold and the pushed events. Turns alternate
 * from player A, who has the even ones, and moveCount counts turns that ran out as well as moves.
 * Two tests use the wall clock instead. Others hold the database's write lock while a second
 * thread sends a request, to see what is still answered or how a failed write is made good.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Wire.h"
#include "tests/server/support/Db.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

using namespace std::chrono_literals;
constexpr auto WarmUp = 6s;
constexpr auto Turn = 20s; // stage 0's move time
// The slack at the edges of play: the first move may come this much before the start, and a move
// still counts this long after its turn ended. Tests add 1ms to land just beyond it.
constexpr auto Grace = 1s;
const int MoveMade = static_cast<int>(wire::PubSubEventType::MoveMade);

// Returns the body without looking at the status, so a refused move goes unnoticed here; use
// MoveStatus where a refusal is possible.
nlohmann::json Move(Player& p, int column)
{
    return p.Get(wire::path::Move(p.id, column)).Json();
}
// This sends the move as well: a 200 means a cube was placed and the turn has passed on.
int MoveStatus(Player& p, int column)
{
    return p.Get(wire::path::Move(p.id, column)).status;
}
nlohmann::json Game(Player& p)
{
    return p.User("/game").Json();
}

// Two players and the id of the match they share, kept together so that tests can unpack them with
// a structured binding.
struct Pair {
    Player a;
    Player b;
    std::string id;
};

Pair Paired(TestServer& server, int stage = 0)
{
    Pair pair{Register(server, "Alice"), Register(server, "Bob"), ""};
    // The id can be filled in only now, because pairing needs both players registered. Alice is
    // handed over first and becomes player A, who has the first turn.
    pair.id = PairOnStage(server, pair.a, pair.b, stage);
    return pair;
}

TEST(Matches, AFullMatchEndsWithTheWinnerTakingThePotAndPushesToTheOpponent)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    // The sockets open after the pairing and before the first move, so the first event expected on
    // each is a MoveMade.
    PushSocket pushA(server.Port(), a.secret);
    PushSocket pushB(server.Port(), b.secret);

    auto record = Game(a);
    EXPECT_EQ(record["gameid"], id);
    EXPECT_EQ(record["player_a"]["id"], a.id);
    EXPECT_EQ(record["player_b"]["id"], b.id);
    EXPECT_EQ(record["player_a"]["time"], 20000);
    EXPECT_EQ(record["player_b"]["time"], 20000);
    EXPECT_EQ(record["moveTime"], 0);
    EXPECT_EQ(record["moveCount"], 0);
    EXPECT_EQ(record["fee"], 50);
    // Both times are in nanoseconds, so the difference is the whole warm-up of 6 s.
    EXPECT_EQ(record["startTime"].get<std::int64_t>() - server.Now(), std::chrono::nanoseconds(WarmUp).count());
    // The stake is taken when the match is made, not when it ends: 1000 - 50 = 950.
    EXPECT_EQ(a.Gold(), 950);
    EXPECT_EQ(b.Gold(), 950);
    EXPECT_EQ(a.Profile()["gameId"], id);

    server.Advance(WarmUp);
    // Alice stacks column 0, Bob answers in column 1; Alice's fourth cube wins.
    for (int round = 0; round < 3; ++round) {
        auto mine = Move(a, 0);
        // Alice's moves are turns 0, 2 and 4, so the count after them reads 1, 3 and 5.
        EXPECT_EQ(mine["moveCount"], 2 * round + 1);
        EXPECT_EQ(pushB.NextType(), MoveMade);
        server.Advance(2s);
        Move(b, 1);
        EXPECT_EQ(pushA.NextType(), MoveMade);
        server.Advance(2s);
    }
    auto won = Move(a, 0);
    EXPECT_EQ(pushB.NextType(), MoveMade);
    EXPECT_TRUE(won["gameover"]["over"]);
    EXPECT_EQ(won["gameover"]["winner"], 0);
    EXPECT_FALSE(won["gameover"]["draw"]);
    // The line is described by its lowest cube, its length and its direction; direction 0 is the
    // vertical one, as these four cubes stand in column 0.
    EXPECT_EQ(won["gameover"]["combo"],
              nlohmann::json({{"origin", {{"x", 0}, {"y", 0}}}, {"length", 4}, {"direction", 0}}));
    EXPECT_EQ(won["moves"].size(), 7u);
    EXPECT_EQ(won["moves"][1], nlohmann::json({{"p", 1}, {"c", 1}}));

    // The winner gets both stakes: 950 + 100 = 1050. The profile's goldWon below counts this full
    // pot of 100, not the net gain of 50.
    EXPECT_EQ(a.Gold(), 1050);
    EXPECT_EQ(b.Gold(), 950);
    auto alice = a.Profile()["info"];
    EXPECT_EQ(alice["games"], 1);
    EXPECT_EQ(alice["gamesWon"], 1);
    EXPECT_EQ(alice["streak"], 1);
    EXPECT_EQ(alice["lastWon"], true);
    EXPECT_EQ(alice["cubesPlaced"], 4);
    EXPECT_EQ(alice["goldWon"], 100);
    EXPECT_FLOAT_EQ(alice["cubesPerWinAvg"].get<float>(), 4);
    EXPECT_FLOAT_EQ(alice["timePerMoveAvg"].get<float>(), 1.5f); // 0 s for the first, 2 s for the others
    auto bob = b.Profile()["info"];
    EXPECT_EQ(bob["games"], 1);
    EXPECT_EQ(bob["gamesWon"], 0);
    EXPECT_EQ(bob["lastWon"], false);
    EXPECT_EQ(bob["cubesPlaced"], 3);

    // The finished record stays each player's match until that player leaves it.
    EXPECT_EQ(MoveStatus(b, 2), 409);
    EXPECT_EQ(Game(b)["gameover"]["over"], true);
    // Bob holds 950 gold and stage 17 costs 5000, yet he is neither refused nor queued: a player
    // who still has a match is answered with that match.
    EXPECT_EQ(b.User("/match/17?d=0").Json()["gameid"], id);
    EXPECT_EQ(a.User("/game/leave").status, 200);
    EXPECT_EQ(a.User("/game").status, 404);
    // Leaving twice succeeds, so the request can be repeated without harm. Alice's leaving does
    // not take the record away from Bob.
    EXPECT_EQ(a.User("/game/leave").status, 200);
    EXPECT_EQ(a.Profile()["gameId"], "");
    EXPECT_EQ(Game(b)["gameid"], id);
}

TEST(Matches, AMatchGoesOnAfterARestartWithTheFieldOfItsStoredMoves)
{
    // Both servers use this folder, so it is declared before them and outlives them.
    TempFolder folder;
    const std::vector<std::string> args = {"--wall-clock", "--warm-up", "0"};
    // The players must outlive the first server but can be registered only once it runs, hence an
    // optional filled inside the block.
    std::optional<Pair> pair;
    {
        TestServer server(args, folder.path);
        pair.emplace(Pair{Register(server, "Alice"), Register(server, "Bob"), ""});
        // Alice asks first and has to wait; Bob's request then makes the match, with her as player
        // A.
        ASSERT_EQ(pair->a.User("/match/0?d=0").Json()["gameid"], "");
        pair->id = pair->b.User("/match/0?d=0").Json()["gameid"];
        ASSERT_FALSE(pair->id.empty());
        // The column also picks the player: Alice plays 0 and Bob plays 1, two cubes each.
        for (int column : {0, 1, 0, 1})
            ASSERT_EQ(MoveStatus(column == 0 ? pair->a : pair->b, column), 200);
        ASSERT_EQ(server.Terminate(), 0);
    }
    TestServer server(args, folder.path);
    auto& [a, b, id] = *pair;
    // Only the clients are replaced. The players keep the tokens they got from the first server,
    // so their sessions have to survive the restart too.
    a.http = server.Client();
    b.http = server.Client();
    EXPECT_EQ(MoveStatus(a, 0), 200);
    EXPECT_EQ(MoveStatus(b, 1), 200);
    auto won = Move(a, 0);
    EXPECT_EQ(won["gameid"], id);
    EXPECT_TRUE(won["gameover"]["over"]) << "the fourth cube in column 0, two of them from before the restart";
    EXPECT_EQ(won["gameover"]["winner"], 0);
    EXPECT_EQ(won["moves"].size(), 7u);
}

TEST(Matches, TheMatchIsReadWhileAMoveWaitsForTheDatabase)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    server.Advance(WarmUp);
    ASSERT_EQ(MoveStatus(a, 0), 200);
    // Read by this thread while the other may be writing it, so it is atomic. The plain status is
    // read only after the join.
    std::atomic<bool> answered{false};
    int status = 0;
    // Declared outside the block so that the lock is released before the join. Joining while the
    // lock is held would wait for a move that cannot finish.
    std::thread move;
    {
        WriteLock held(server.DbPath());
        move = std::thread([&] {
            // The thread has a client of its own because b's is used by the test at the same time.
            HttpClient http(server.Port());
            status = http.Get(wire::path::Move(b.id, 1), b.token).status;
            answered = true;
        });
        std::this_thread::sleep_for(200ms); // the move reaches the server and waits for the database
        auto seen = a.User("/game");
        EXPECT_FALSE(answered) << "the move is still waiting";
        ASSERT_EQ(seen.status, 200);
        EXPECT_EQ(seen.Json()["gameid"], id);
        EXPECT_EQ(seen.Json()["moveCount"], 1) << "the last commit, not the waiting move";
        // Bob asks for the game under Alice's id, which his token does not allow.
        EXPECT_EQ(b.Get("/user/" + a.id + "/game").status, 403) << "the session is still checked";
    }
    move.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Game(a)["moveCount"], 2);
}

TEST(Matches, AnotherMatchIsAnsweredWhileAMoveWaitsForTheDatabase)
{
    TestServer server;
    auto [a, b, first] = Paired(server);
    auto [c, d, second] = Paired(server);
    server.Advance(WarmUp);
    ASSERT_EQ(MoveStatus(a, 0), 200);
    // A chat message needs a write, so it is sent before the lock is taken; one of the cases below
    // reads it back.
    ASSERT_EQ(c.Get(wire::path::SendChat(c.id, 5)).status, 200);
    std::atomic<bool> answered{false};
    int status = 0;
    std::thread move;
    {
        WriteLock held(server.DbPath());
        move = std::thread([&] {
            HttpClient http(server.Port());
            status = http.Get(wire::path::Move(b.id, 1), b.token).status;
            answered = true;
        });
        std::this_thread::sleep_for(200ms); // the move reaches the server and waits for the database
        // The other match's requests that need no write are decided under that match's own lock.
        struct Case {
            Player& player;
            std::string target;
            int status;
            std::string body;
        };
        // Each case ends in a refusal or a read. A valid move by c would need a write and would
        // wait for the held database like the first match's move.
        const Case cases[] = {
            {d, wire::path::Move(d.id, 2), 409, "not your turn"},
            {d, wire::path::CameraAngle(d.id, 2), 409, "not your turn"},
            {c, wire::path::Move(c.id, 99), 409, "no such column"},
            {d, wire::path::GetChat(d.id, 0), 200, R"("msgType":5)"},
            {c, "/user/" + c.id + "/game", 200, second},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.target);
            auto answer = k.player.Get(k.target);
            EXPECT_EQ(answer.status, k.status);
            EXPECT_NE(answer.body.find(k.body), std::string::npos) << answer.body;
        }
        EXPECT_FALSE(answered) << "the first match's move is still waiting";
    }
    move.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Game(a)["moveCount"], 2);
    // Nobody moved in the second match, so its count is still 0.
    EXPECT_EQ(Game(c)["moveCount"], 0) << "the refused moves left the record as it was";
}

TEST(Matches, RefusedMovesLeaveTheRecordUnchanged)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    EXPECT_EQ(MoveStatus(a, 0), 409); // still warming up
    // This is 5.5 s into the 6 s warm-up, within the second of slack before the start.
    server.Advance(WarmUp - Grace / 2);
    EXPECT_EQ(Move(a, 3)["moveCount"], 1); // within a second of the start
    struct Case {
        const char* what;
        Player* player;
        int column;
    };
    // It is B's turn now, so A is refused for the turn and B for the column: the board has columns
    // 0 to 6.
    const Case cases[] = {{"not A's turn", &a, 2}, {"no such column", &b, 7}, {"negative column", &b, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MoveStatus(*c.player, c.column), 409) << c.what;
    // Five more cubes fill column 3 to its height of six. The colours alternate, so no line of
    // four arises, and the next turn is A's: her move below can fail only because the column is
    // full.
    for (auto* player : {&b, &a, &b, &a, &b})
        EXPECT_EQ(MoveStatus(*player, 3), 200);
    auto before = Game(a);
    ASSERT_EQ(before["moves"].size(), 6u);
    EXPECT_EQ(MoveStatus(a, 3), 409) << "column 3 holds six cubes";
    // A column that is no number is a malformed request, 400, unlike a number outside the board,
    // 409.
    EXPECT_EQ(a.Get("/user/" + a.id + "/game/move?v=x").status, 400);
    EXPECT_EQ(Game(a), before);
}

TEST(Matches, ADrawReturnsEachStake)
{
    TempFolder folder;
    // No line of four fits on a 2 by 2 board, so the fourth cube fills it and forces the draw.
    auto assets = WriteAssets(folder.path, R"([{"stageId":0,"columns":2,"height":2,"moveTimeInMs":20000,"fee":70}])");
    TestServer server({"--assets", assets});
    auto [a, b, id] = Paired(server);
    server.Advance(WarmUp);
    Move(a, 0);
    Move(b, 0);
    Move(a, 1);
    auto last = Move(b, 1);
    EXPECT_TRUE(last["gameover"]["over"]);
    EXPECT_TRUE(last["gameover"]["draw"]);
    EXPECT_TRUE(last["gameover"]["full"]);
    EXPECT_EQ(a.Gold(), 1000);
    EXPECT_EQ(b.Gold(), 1000);
    // Unlike a match that is called off, a draw counts as a game played.
    EXPECT_EQ(a.Profile()["info"]["games"], 1);
    EXPECT_EQ(a.Profile()["info"]["streak"], 0);
}

TEST(Matches, ATurnThatRunsOutPassesWithoutAMoveAndMoveCountCountsTurns)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    server.Advance(WarmUp);
    Move(a, 0);
    server.Advance(Turn + Grace + 1ms); // Bob lets his turn run out
    EXPECT_EQ(MoveStatus(b, 1), 409);
    auto record = Move(a, 0);
    // The count was 1 after Alice's first cube, 2 once Bob's turn had run out and 3 now, while the
    // list of moves holds only the two real cubes.
    EXPECT_EQ(record["moveCount"], 3);
    EXPECT_EQ(record["moves"], nlohmann::json::parse(R"([{"p":0,"c":0},{"p":0,"c":0}])"));
    // Bob is at turn again: turn 3.
    EXPECT_EQ(Move(b, 1)["moveCount"], 4);
}

TEST(Matches, AMoveWithinASecondAfterItsTurnEndedStillCounts)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    // Alice's first turn ended half a second ago, so only the slack lets the move count; it is
    // still turn 0 and the count becomes 1.
    server.Advance(WarmUp + Turn + Grace / 2);
    auto record = Move(a, 2);
    EXPECT_EQ(record["moveCount"], 1);
    EXPECT_EQ(record["moves"][0]["p"], 0);
    // One millisecond beyond Bob's turn and its slack.
    server.Advance(Turn + Grace + 1ms);
    EXPECT_EQ(MoveStatus(b, 2), 409) << "too late";
}

TEST(Matches, AMoveBeforeTheSendersTurnIsRefusedAndNeverCutsTheOpponentsTurnShort)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    PushSocket pushB(server.Port(), b.secret);
    server.Advance(WarmUp);
    Move(a, 0);
    EXPECT_EQ(pushB.NextType(), MoveMade);
    // Bob's turn runs for 20 s; Alice tries again half a second before it ends.
    server.Advance(Turn - Grace / 2);
    EXPECT_EQ(MoveStatus(a, 0), 409);
    auto record = Game(b);
    EXPECT_EQ(record["moveCount"], 1);
    EXPECT_EQ(record["moves"].size(), 1u);
    // Bob still moves in his own turn, and Alice after him.
    EXPECT_EQ(Move(b, 1)["moveCount"], 2);
    EXPECT_EQ(Move(a, 0)["moves"], nlohmann::json::parse(R"([{"p":0,"c":0},{"p":1,"c":1},{"p":0,"c":0}])"));
}

TEST(Matches, ThreeTurnsInARowRunOutLose)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    PushSocket pushA(server.Port(), a.secret);
    PushSocket pushB(server.Port(), b.secret);
    server.Advance(WarmUp);
    Move(a, 0); // Alice moves once, then never again
    EXPECT_EQ(pushB.NextType(), MoveMade);
    // Both players have to move once; otherwise the match would be called off instead of lost.
    Move(b, 1);
    EXPECT_EQ(pushA.NextType(), MoveMade);
    // Alice's turns 2, 4 and 6 run out; Bob keeps moving in between.
    for (int i = 0; i < 2; ++i) {
        server.Advance(Turn + Grace + 1ms);
        Move(b, 1);
        EXPECT_EQ(pushA.NextType(), MoveMade);
    }
    server.Advance(Turn);
    EXPECT_FALSE(Game(a)["gameover"]["over"]) << "decided only once the grace has passed";
    server.Advance(Grace + 1ms);
    // No request brings about this ending, so both players have to learn of it through their
    // sockets.
    EXPECT_EQ(pushA.NextType(), MoveMade);
    EXPECT_EQ(pushB.NextType(), MoveMade);
    auto record = Game(b);
    EXPECT_TRUE(record["gameover"]["over"]);
    EXPECT_EQ(record["gameover"]["winner"], 1);
    // Bob has three cubes in column 1, one too few for a line, so the win comes without a
    // combination.
    EXPECT_EQ(record["gameover"]["combo"]["length"], 0);
    EXPECT_EQ(b.Gold(), 1050);
    EXPECT_EQ(a.Gold(), 950);
}

TEST(Matches, AMatchEndingBeforeBothPlayersMovedIsCalledOffAndReturnsTheStakes)
{
    struct Case {
        const char* what;
        std::function<void(TestServer&, Player&, Player&)> play;
    };
    // When nobody moves, turns 0, 2 and 4 are Alice's. Her third one runs out with the fifth turn,
    // which is why the first case advances by five turns plus the slack.
    const Case cases[] = {
        {"nobody moves", [](TestServer& s, Player&, Player&) { s.Advance(5 * Turn + Grace + 1ms); }},
        {"B never moves",
         [](TestServer& s, Player& a, Player&) {
             for (int i = 0; i < 3; ++i) {
                 Move(a, 0);
                 s.Advance(Turn + Grace + 1ms);
             }
             // Bob's third missed turn has already ended the match, so this would-be fourth cube
             // in column 0 must not turn it into a win.
             Move(a, 0);
         }},
        {"A gives up at once", [](TestServer&, Player& a, Player&) { a.User("/game/giveup"); }},
        {"B leaves after A's move",
         [](TestServer&, Player& a, Player& b) {
             Move(a, 0);
             b.User("/game/leave");
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh server, so both balances start at 1000 and a returned stake shows
        // as exactly that.
        TestServer server;
        auto [a, b, id] = Paired(server);
        server.Advance(WarmUp);
        c.play(server, a, b);
        auto record = Game(a);
        EXPECT_TRUE(record["gameover"]["over"]) << c.what;
        EXPECT_TRUE(record["gameover"]["draw"]) << c.what;
        // A match called off is a draw without a full board, which tells it apart from a real
        // draw.
        EXPECT_FALSE(record["gameover"]["full"]) << c.what;
        EXPECT_EQ(record["gameover"]["combo"]["length"], 0) << c.what;
        EXPECT_EQ(a.Gold(), 1000) << c.what;
        EXPECT_EQ(b.Gold(), 1000) << c.what;
        EXPECT_EQ(a.Profile()["info"]["games"], 0) << c.what << ": not a game played";
    }
}

TEST(Matches, GiveUpEndsTheMatchForTheOpponentAndLeaveGivesUpARunningMatch)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    PushSocket pushB(server.Port(), b.secret);
    server.Advance(WarmUp);
    Move(a, 0);
    EXPECT_EQ(pushB.NextType(), MoveMade);
    // With a move from each side the give-up decides a winner instead of calling the match off.
    Move(b, 0);
    auto record = a.User("/game/giveup").Json();
    EXPECT_EQ(pushB.NextType(), MoveMade);
    EXPECT_TRUE(record["gameover"]["over"]);
    EXPECT_EQ(record["gameover"]["winner"], 1);
    EXPECT_EQ(record["gameover"]["combo"]["length"], 0);
    // Giving up again changes nothing and returns the same finished record, so the gold is paid
    // out once.
    EXPECT_EQ(a.User("/game/giveup").Json(), record);
    EXPECT_EQ(b.Gold(), 1050);

    auto next = Paired(server);
    server.Advance(WarmUp);
    Move(next.a, 0);
    Move(next.b, 0);
    // This time player B leaves, so the winner is player 0. The leaver no longer has a match,
    // while the opponent can still read the result.
    EXPECT_EQ(next.b.User("/game/leave").status, 200);
    auto left = Game(next.a);
    EXPECT_TRUE(left["gameover"]["over"]);
    EXPECT_EQ(left["gameover"]["winner"], 0);
    EXPECT_EQ(next.b.User("/game").status, 404);
    EXPECT_EQ(next.a.Gold(), 1050);
}

TEST(Matches, AimIsRelayedFromThePlayerAtTurnOnlyAtMostFourASecond)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    PushSocket pushB(server.Port(), b.secret);
    server.Advance(WarmUp);
    EXPECT_EQ(b.Get(wire::path::CameraAngle(b.id, 2)).status, 409);
    // All six requests answer 200, the dropped ones included, so the sender is not told that the
    // limit was hit.
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(a.Get(wire::path::CameraAngle(a.id, column)).status, 200);
    for (int column = 0; column < 4; ++column) {
        auto text = pushB.Next();
        ASSERT_TRUE(text);
        auto event = nlohmann::json::parse(*text);
        EXPECT_EQ(event["msgType"], static_cast<int>(wire::PubSubEventType::CamUpdate));
        // The column travels in paramFloat; the four events must arrive in the order they were
        // sent.
        EXPECT_EQ(event["paramFloat"], column);
    }
    EXPECT_FALSE(pushB.Next(200ms)) << "the fifth and sixth aim within a second are dropped";
    // The limit follows the server's clock, so advancing it by a second lets the next aim through.
    server.Advance(1s);
    a.Get(wire::path::CameraAngle(a.id, 5));
    EXPECT_NE(pushB.Next()->find("\"paramFloat\":5"), std::string::npos);
    EXPECT_EQ(a.Get(wire::path::CameraAngle(a.id, 7)).status, 400);
}

TEST(Matches, ChatDeliversTheOpponentsMessagesByIndex)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    PushSocket pushB(server.Port(), b.secret);
    // One counter numbers the messages of both players, so Bob's answer further down gets index 3.
    EXPECT_EQ(a.Get(wire::path::SendChat(a.id, 10001)).Json()["MsgIndex"], 1);
    EXPECT_EQ(pushB.NextType(), static_cast<int>(wire::PubSubEventType::Chat));
    EXPECT_EQ(a.Get(wire::path::SendChat(a.id, 3)).Json()["MsgIndex"], 2);
    EXPECT_EQ(b.Get(wire::path::SendChat(b.id, 7)).Json()["MsgIndex"], 3);

    // A reader gets only the opponent's messages, and maxIdx is the highest index among those.
    // Bob's own message 3 therefore does not show, and he sees 2.
    auto all = b.Get(wire::path::GetChat(b.id, 0)).Json();
    EXPECT_EQ(all, nlohmann::json::parse(R"({"msgs":[{"msgType":10001,"p":0},{"msgType":3,"p":0}],"maxIdx":2})"));
    // The index asked for is the last one already seen: nothing is newer than 2, and maxIdx stays
    // at 2 rather than falling to 0.
    EXPECT_EQ(b.Get(wire::path::GetChat(b.id, 2)).Json(), nlohmann::json::parse(R"({"msgs":[],"maxIdx":2})"));
    EXPECT_EQ(a.Get(wire::path::GetChat(a.id, 0)).Json(),
              nlohmann::json::parse(R"({"msgs":[{"msgType":7,"p":1}],"maxIdx":3})"));
    EXPECT_EQ(a.Get(wire::path::SendChat(a.id, -4)).status, 400);
    // A player without a match has nobody to write to.
    auto alone = Register(server);
    EXPECT_EQ(alone.Get(wire::path::SendChat(alone.id, 1)).status, 404);
}

TEST(Matches, ChatOfOnePlayerIsLimitedToFourMessagesASecondAndThirtyAMinute)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    auto send = [](Player& p, int type) { return p.Get(wire::path::SendChat(p.id, type)).status; };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(send(a, i), 200);
    // The fifth message within the same second is refused and stored nowhere: Bob still reads four
    // messages and a maxIdx of 4.
    EXPECT_EQ(send(a, 4), 429);
    EXPECT_EQ(send(b, 9), 200) << "each player has a limit of their own";
    auto heard = b.Get(wire::path::GetChat(b.id, 0)).Json();
    EXPECT_EQ(heard["msgs"].size(), 4u);
    EXPECT_EQ(heard["maxIdx"], 4);

    int sent = 4;
    // With the first four, 40 messages are tried within ten seconds and 30 get through, so here
    // the limit per minute is the one that bites.
    for (int second = 1; second < 10; ++second) {
        server.Advance(1s);
        for (int i = 0; i < 4; ++i)
            sent += send(a, 0) == 200;
    }
    EXPECT_EQ(sent, 30);
    // The clock stands at 9 s after the loop; 51 s more make it a full minute since the first
    // four, which no longer count.
    server.Advance(51s);
    EXPECT_EQ(send(a, 0), 200) << "a minute after the first";
}

TEST(Matches, MatchmakingPairsThePlayersWhoKeepPolling)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    EXPECT_EQ(a.User("/game").status, 404);
    // An unknown stage is told apart from one the player cannot afford, and neither request puts
    // her in the queue.
    EXPECT_EQ(a.User("/match/99?d=0").status, 404);
    EXPECT_EQ(a.User("/match/17?d=0").status, 402); // the stake is 5000
    EXPECT_EQ(a.User("/match/0?d=0").Json()["gameid"], "");
    server.Advance(6s); // Alice stopped polling: she went back to the menu
    // Six seconds without a poll are enough for Alice not to be offered as an opponent, so Bob
    // starts waiting.
    EXPECT_EQ(b.User("/match/0?d=0").Json()["gameid"], "");
    server.Advance(1s);
    auto id = a.User("/match/0?d=0").Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(b.User("/match/0?d=2").Json()["gameid"], id);
    // Alice's earlier wait was lost when she stopped polling, so Bob counts as the one who waited
    // longer and has the first turn.
    EXPECT_EQ(Game(a)["player_a"]["id"], b.id) << "player A is the one who waited longer";
}

TEST(Matches, WaitingPlayersWhoStopPollingLeaveTheQueue)
{
    TestServer server;
    auto a = Register(server);
    a.User("/match/0?d=0");
    EXPECT_NE(server.Client().Get("/metrics").body.find("quadlo_players_waiting 1"), std::string::npos);
    // She sends nothing more, so the gauge has to fall by itself once she has been silent for a
    // minute.
    server.Advance(61s);
    EXPECT_NE(server.Client().Get("/metrics").body.find("quadlo_players_waiting 0"), std::string::npos);
}

TEST(Matches, APlayerWhoCannotPayStaysUnmatched)
{
    TempFolder folder;
    auto assets = WriteAssets(folder.path, R"([{"stageId":3,"columns":7,"height":6,"moveTimeInMs":20000,"fee":600}])");
    TestServer server({"--assets", assets});
    auto [a, b, id] = Paired(server, 3);
    server.Advance(WarmUp);
    Move(a, 0);
    // Both have moved, so giving up costs Alice her stake: 1000 - 600 = 400, too little for
    // another match on this stage.
    Move(b, 0);
    a.User("/game/giveup");
    a.User("/game/leave");
    b.User("/game/leave");
    EXPECT_EQ(a.Gold(), 400);
    EXPECT_EQ(a.User("/match/3?d=0").status, 402);
    auto c = Register(server);
    EXPECT_EQ(c.User("/match/3?d=0").Json()["gameid"], "");
    // Her refused request must not leave her waiting either, or the next poll by c would be paired
    // with her.
    EXPECT_EQ(a.User("/match/3?d=0").status, 402);
    EXPECT_EQ(c.User("/match/3?d=0").Json()["gameid"], "") << "not paired with the player who cannot pay";
}

TEST(Matches, ABotPlaysAPlayerLeftAloneAfterAWhile)
{
    TestServer server;
    auto human = Register(server);
    PushSocket push(server.Port(), human.secret);
    std::string id;
    // Polling every two seconds keeps the player in the queue, and the loop gives the bot up to 8
    // s to step in.
    for (int second = 0; second <= 8 && id.empty(); second += 2) {
        id = human.User("/match/0?d=" + std::to_string(second)).Json()["gameid"];
        if (id.empty())
            server.Advance(2s);
    }
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(push.NextType(), static_cast<int>(wire::PubSubEventType::GameStarted));
    auto record = Game(human);
    EXPECT_EQ(record["player_a"]["id"], human.id);
    std::string botId = record["player_b"]["id"];
    // The bot's profile is read like any other player's and has to look like one: a nick, a
    // two-letter country and a login within the last 10 s, counted in nanoseconds.
    auto bot = human.Get(wire::path::GetOtherProfile(human.id, botId)).Json();
    EXPECT_GE(bot["nick"].get<std::string>().size(), 3u);
    EXPECT_EQ(bot["country"].get<std::string>().size(), 2u);
    EXPECT_GE(bot["lastlogin"].get<std::int64_t>(), server.Now() - 10'000'000'000LL);
    EXPECT_EQ(human.Gold(), 950);

    server.Advance(WarmUp);
    std::vector<int> heights(7, 0);
    // The board has 7 * 6 = 42 cells, so the loop ends even if the match were never decided.
    for (int turn = 0; turn < 42; ++turn) {
        record = Game(human);
        if (record["gameover"]["over"])
            break;
        // The human drops each cube into the first column that is not full. The heights are
        // rebuilt from the record after each answer, so the bot's cubes count too.
        int column = 0;
        while (heights[column] == 6)
            ++column;
        record = Move(human, column);
        // The human moves first, so the number of moves is odd after each of his moves and even
        // after the bot has answered.
        ASSERT_EQ(record["moves"].size() % 2, 1u) << record.dump();
        if (record["gameover"]["over"])
            break;
        // The bot answers within its turn, after a human-like pause.
        server.Advance(5s);
        EXPECT_EQ(push.NextType(), MoveMade);
        record = Game(human);
        ASSERT_EQ(record["moves"].size() % 2, 0u) << "the bot moved in its turn";
        std::fill(heights.begin(), heights.end(), 0);
        for (auto& move : record["moves"])
            ++heights[move["c"].get<int>()];
        EXPECT_GE(record["moveTime"].get<std::int64_t>() - server.Now(), -5'000'000'000LL);
    }
    record = Game(human);
    ASSERT_TRUE(record["gameover"]["over"]);
    EXPECT_GE(record["moves"].size(), 7u) << "a line needs at least four cubes of one side";
    auto gold = human.Gold();
    // The bot's play is not fixed, so a win, a loss and a draw are all accepted, each with its own
    // balance.
    EXPECT_TRUE(gold == 1050 || gold == 950 || gold == 1000) << gold;
    EXPECT_EQ(human.User("/game/leave").status, 200);
}

// The same path as in production: the scheduler thread, the bots' workers and the wall clock.
TEST(Matches, ABotAnswersOnTheWallClock)
{
    // Time really passes here, so no waiting for a bot, no warm-up and a short turn keep the test
    // quick.
    TestServer server({"--wall-clock", "--bot-after", "0", "--warm-up", "0", "--move-time-ms", "3000"});
    auto human = Register(server);
    PushSocket push(server.Port(), human.secret);
    auto id = human.User("/match/0?d=0").Json()["gameid"].get<std::string>();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(push.NextType(), static_cast<int>(wire::PubSubEventType::GameStarted));
    ASSERT_EQ(MoveStatus(human, 3), 200);
    EXPECT_EQ(push.NextType(std::chrono::seconds(10)), MoveMade);
    auto record = Game(human);
    ASSERT_EQ(record["moves"].size(), 2u);
    EXPECT_EQ(record["moves"][1]["p"], 1);
    // A count of 2 shows that the bot answered in its first turn; a missed turn would have raised
    // it further.
    EXPECT_EQ(record["moveCount"], 2);
}

// A message the database failed to store (a writer held it past the busy time-out, or the
// connection was cut) does not count against its sender's pace of 4 a second.
TEST(Matches, AChatMessageTheDatabaseFailedDoesNotCountAgainstThePace)
{
    TestServer server;
    auto [a, b, id] = Paired(server);
    {
        WriteLock held(server.DbPath());
        int status = 0;
        // The request blocks while the lock is held, so it runs on a thread of its own and leaves
        // this one free to watch for it and cut it.
        std::thread send([&] {
            HttpClient http(server.Port());
            status = http.Get(wire::path::SendChat(a.id, 1), a.token).status;
        });
        EXPECT_TRUE(held.AwaitWaiter()) << "the message waits for the database";
        // The waiting request has to fail before the join, or the thread would be joined while its
        // message still waits for the lock.
        held.CutWaiters();
        send.join();
        EXPECT_GE(status, 500) << "the message was not stored";
    }
    // The clock has not moved, so these four fall into the same second as the failed one. Had that
    // counted, the fourth would get 429.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.Get(wire::path::SendChat(a.id, 2 + i)).status, 200) << "message " << i;
    EXPECT_EQ(b.Get(wire::path::GetChat(b.id, 0)).Json()["msgs"].size(), 4u);
}

// The database fails the bot's move: on SQLite a writer holds it past the busy time-out, on
// PostgreSQL the connection waiting for it is cut (as a restart cuts it). The bot moves once the
// database is back, within its turn, instead of sitting the turn out.
TEST(Matches, ABotWhoseMoveTheDatabaseFailedMovesOnceItIsBack)
{
    TestServer server({"--bot-after", "0"});
    auto human = Register(server);
    ASSERT_FALSE(human.User("/match/0?d=0").Json()["gameid"].get<std::string>().empty());
    server.Advance(WarmUp);
    ASSERT_EQ(MoveStatus(human, 3), 200);
    {
        WriteLock held(server.DbPath());
        // Past the bot's thinking time (at most 4 s): its move meets the held database.
        std::thread advance([&] { server.Advance(5s); });
        EXPECT_TRUE(held.AwaitWaiter()) << "the bot's move waits for the database";
        held.CutWaiters();
        advance.join();
    }
    EXPECT_EQ(Game(human)["moves"].size(), 1u) << "the bot's move was not stored";
    // At most three seconds more are allowed. With the 5 s already gone the bot is still well
    // inside its 20 s turn, so a move here is a retry and not a later turn.
    for (int second = 0; second < 3 && Game(human)["moves"].size() < 2; ++second)
        server.Advance(1s);
    auto record = Game(human);
    ASSERT_EQ(record["moves"].size(), 2u) << "the bot moves again once the database is back";
    EXPECT_EQ(record["moves"][1]["p"], 1);
    EXPECT_EQ(record["moveCount"], 2) << "within its turn";
}

} // namespace
} // namespace quadlo::server::testing
