/*
 * Pins the JSON of the game, matching and chat records, and the rule by which GameInfo::Diff
 * decides that two states differ. SampleGame supplies one filled-in game, used both for the golden
 * text and as the starting point of the Diff table. There, each case alters a fresh copy and
 * compares it with an unaltered one in both directions. The chat cases also fix a key with unusual
 * capitals.
 */
#include "protocol/Game.h"

#include <gtest/gtest.h>

#include <functional>

#include "Golden.h"

namespace quadlo::wire {
namespace {

// Returns a new game by value, so a change made by one case cannot reach the next. moveCount is 9
// while the list holds three moves; the two are separate fields, and the Diff cases change them
// independently.
GameInfo SampleGame()
{
    GameInfo game;
    game.gameid = "g-17";
    game.player_a = {"AAA111BBB", 20000, 3};
    game.player_b = {"CCC222DDD", 20000, 7};
    game.gameover = {1, true, false, false, {{2, 0}, 4, 1}};
    game.moveCount = 9;
    // The low digits are filled in because a double could not hold them, which would show up in
    // the golden comparison.
    game.moveTime = 1700000000123456789;
    game.startTime = 1700000000000000000;
    game.stageId = 4;
    game.moves = {{0, 3}, {1, 2}, {1, 2}};
    game.fee = 100;
    return game;
}

TEST(GameInfo, MatchesItsWireText)
{
    testing::ExpectGolden(SampleGame(),
                          R"({"gameid":"g-17",)"
                          R"("player_a":{"id":"AAA111BBB","time":20000,"cubeid":3},)"
                          R"("player_b":{"id":"CCC222DDD","time":20000,"cubeid":7},)"
                          R"("gameover":{"winner":1,"over":true,"full":false,"draw":false,)"
                          R"("combo":{"origin":{"x":2,"y":0},"length":4,"direction":1}},)"
                          R"("moveCount":9,"moveTime":1700000000123456789,"startTime":1700000000000000000,"stageId":4,)"
                          R"("moves":[{"p":0,"c":3},{"p":1,"c":2},{"p":1,"c":2}],"fee":100})");
}

// A new game may come without the "moves" key, and readers then get an empty list instead of an
// error.
TEST(GameInfo, WithoutMovesDecodesToAnEmptyList)
{
    auto decoded = Decode<GameInfo>(R"({"gameid":"g","moveCount":0})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(decoded.value.moves.empty());
}

TEST(GameInfo, DiffSeesOnlyWhatMatchControllersActOn)
{
    struct Case {
        const char* change;
        std::function<void(GameInfo&)> apply;
        bool differs;
    };
    // The first block lists changes that Diff must pass over: fee, times, cubes, stage, and the
    // winner and combo while "over" stays the same. The second lists those it must see: the game
    // and player ids, "over", moveCount, and the length or content of the move list. Moves are
    // altered at the first, middle and last position, so comparing only the newest one would not
    // be enough.
    const Case cases[] = {
        {"nothing", [](GameInfo&) {}, false},
        {"fee", [](GameInfo& g) { g.fee = 500; }, false},
        {"moveTime", [](GameInfo& g) { g.moveTime += 1; }, false},
        {"startTime", [](GameInfo& g) { g.startTime += 1; }, false},
        {"player time", [](GameInfo& g) { g.player_a.time = 5000; }, false},
        {"player cube", [](GameInfo& g) { g.player_b.cubeid = 9; }, false},
        {"stage", [](GameInfo& g) { g.stageId = 1; }, false},
        {"winner and combo", [](GameInfo& g) { g.gameover.winner = 0, g.gameover.combo = {}; }, false},
        {"gameid", [](GameInfo& g) { g.gameid = "g-18"; }, true},
        {"player_a id", [](GameInfo& g) { g.player_a.id = "X"; }, true},
        {"player_b id", [](GameInfo& g) { g.player_b.id = "X"; }, true},
        {"over", [](GameInfo& g) { g.gameover.over = false; }, true},
        {"moveCount", [](GameInfo& g) { g.moveCount = 10; }, true},
        {"one more move",
         [](GameInfo& g) {
             // moveCount stays at 9 here, so the difference can only be found by comparing the
             // lists.
             g.moves.push_back({0, 1});
         },
         true},
        {"one move less", [](GameInfo& g) { g.moves.pop_back(); }, true},
        {"first column", [](GameInfo& g) { g.moves[0].c = 4; }, true},
        {"last column", [](GameInfo& g) { g.moves[2].c = 0; }, true},
        {"middle player", [](GameInfo& g) { g.moves[1].p = 0; }, true},
    };
    for (const auto& c : cases) {
        GameInfo changed = SampleGame();
        c.apply(changed);
        // Both directions are checked because the lists may differ in length. With three moves
        // against four, a loop over the shorter list alone would find the first three equal and
        // miss the fourth.
        EXPECT_EQ(SampleGame().Diff(changed), c.differs) << c.change;
        EXPECT_EQ(changed.Diff(SampleGame()), c.differs) << c.change << " (reversed)";
    }
}

TEST(MatchingAndChatRecords, MatchTheirWireTexts)
{
    testing::ExpectGolden(MatchingResponse{"g-17"}, R"({"gameid":"g-17"})");
    testing::ExpectGolden(ChatResponse{{{3, 1}, {10004, 1}}, 7},
                          R"({"msgs":[{"msgType":3,"p":1},{"msgType":10004,"p":1}],"maxIdx":7})");
    testing::ExpectGolden(ChatSendResponse{12}, R"({"MsgIndex":12})");
}

TEST(ChatSendResponse, ReadsOnlyTheCapitalisedKey)
{
    // The key has a small m, so it is ignored as unknown. Decoding still succeeds, and MsgIndex
    // keeps its 0 instead of taking the 4.
    auto decoded = Decode<ChatSendResponse>(R"({"msgIndex":4})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.value.MsgIndex, 0);
}

} // namespace
} // namespace quadlo::wire
