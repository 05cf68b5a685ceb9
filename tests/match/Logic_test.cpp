/*
 * Checks the questions Logic answers about a board, using the real rules library and boards filled
 * by adding player and column pairs. Logic works on the Moves and StageInfo it was built with, so
 * a test can change either one and simply ask again. Landing heights count from 0 at the bottom,
 * and a negative height means that no cube can land there.
 */
#include "match/Logic.h"

#include "core/Log.h"
#include "match/Models.h"
#include "platform/RulesLibrary.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quadlo::match {
namespace {

// The logic member comes last because its initializer uses the stage and the moves.
struct Board {
    explicit Board(int columns, int height, bool wrap = false)
    {
        stage.Columns = columns;
        stage.Height = height;
        stage.WrapAround = wrap;
    }
    static const platform::RulesLibrary& Library()
    {
        // Loaded on the first call and then shared by the boards of all tests in the process.
        static platform::RulesLibrary library(QUADLO_LOGIC_FILE);
        return library;
    }
    model::StageInfo stage;
    model::Moves moves;
    Logic logic{Library(), moves, stage};
};

TEST(Logic, FieldStateIsCompactWithKeysInOrder)
{
    Board board(8, 5, true);
    EXPECT_EQ(Logic::FieldState(board.moves, board.stage),
              R"({"field":{"height":5,"width":8,"wrap":true},"moves":[]})");
    board.moves.Add(0, 3);
    board.moves.Add(1, 7);
    board.stage.WrapAround = false;
    EXPECT_EQ(
        Logic::FieldState(board.moves, board.stage),
        R"({"field":{"height":5,"width":8,"wrap":false},"moves":[{"player":0,"column":3},{"player":1,"column":7}]})");
}

TEST(Logic, LandingHeightsFollowTheCurrentMoves)
{
    // With three rows, two cubes in column 2 take heights 0 and 1 and leave 2; the third cube
    // fills the column.
    Board board(7, 3);
    EXPECT_EQ(board.logic.GetNextHeightInColumn(2), 0);
    board.moves.Add(0, 2);
    board.moves.Add(1, 2);
    EXPECT_EQ(board.logic.GetNextHeightInColumn(2), 2) << "each call sees the moves added since";
    board.moves.Add(0, 2);
    EXPECT_LT(board.logic.GetNextHeightInColumn(2), 0) << "full column";
    EXPECT_LT(board.logic.GetNextHeightInColumn(7), 0) << "missing column";
    EXPECT_LT(board.logic.GetNextHeightInColumn(-1), 0) << "missing column";
}

TEST(Logic, AHorizontalLineCrossesTheSeamOfARing)
{
    Board board(8, 6, true);
    // Player 0 gets 6, 7 and 0 in the bottom row while player 1 stacks three in column 3, so
    // neither has four until column 1 is added.
    for (int column : {6, 7, 0}) {
        board.moves.Add(0, column);
        board.moves.Add(1, 3);
    }
    EXPECT_FALSE(board.logic.IsGameOver().over);
    board.moves.Add(0, 1);

    const GameOverInfo info = board.logic.IsGameOver();
    EXPECT_TRUE(info.over);
    EXPECT_FALSE(info.draw);
    EXPECT_EQ(info.winner, 0);
    EXPECT_EQ(info.combo.direction, static_cast<int>(model::Direction::Horizontal));
    EXPECT_EQ(board.stage.LineCells(info.combo), (std::vector<wire::Point>{{6, 0}, {7, 0}, {0, 0}, {1, 0}}));
}

TEST(Logic, AFullBoardWithoutALineIsADraw)
{
    Board board(2, 2);
    // The bottom row becomes 0, 1 and the top row 1, 0, which fills all four cells.
    for (auto [player, column] : {std::pair{0, 0}, {1, 1}, {0, 1}, {1, 0}})
        board.moves.Add(player, column);
    const GameOverInfo info = board.logic.IsGameOver();
    EXPECT_TRUE(info.over);
    EXPECT_TRUE(info.full);
    EXPECT_TRUE(info.draw);
    EXPECT_EQ(info.combo.length, 0);
}

TEST(Logic, ABoardTheRulesRefuseIsLoggedAndNotOver)
{
    Board board(4, 2);
    for (int i = 0; i < 3; ++i)
        board.moves.Add(i % 2, 0); // one more than the column holds
    std::atomic<bool> warned = false;
    // The flag is only ever raised, so a later message of another level cannot hide the warning.
    core::log::Capture capture(
        [&](core::log::Level level, const std::string&) { warned = warned || level == core::log::Level::Warning; });
    EXPECT_FALSE(board.logic.IsGameOver().over);
    EXPECT_TRUE(warned);
}

TEST(Logic, TheComputerPlaysForPlayerB)
{
    // Player 1's cubes fill heights 0 to 2 of column 5, so a fourth at height 3 completes a
    // vertical line.
    Board board(7, 6);
    // B can win at once in column 5; A threatens nothing yet.
    for (auto [player, column] : {std::pair{1, 5}, {0, 0}, {1, 5}, {0, 1}, {1, 5}, {0, 3}})
        board.moves.Add(player, column);
    EXPECT_EQ(board.logic.GetRandomMove(), 5);
}

} // namespace
} // namespace quadlo::match
