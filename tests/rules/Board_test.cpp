/*
 * Checks how a board takes moves, reports heights and refuses bad input. Most tests start from a
 * picture or a move list and compare the whole board afterwards through Draw. Refusals come in two
 * forms: Play and FromMoves return an error value, while the constructor throws.
 */
#include "rules/Board.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {
namespace {

using testing::Picture;

// The landing height equals the number of cubes in the column: column 2 holds A, B, A from the
// bottom, so the next cube lands at 3.
TEST(Board, LandingHeightCountsTheCubesOfTheColumn)
{
    const Board board = Picture({
        "......",
        "..A...",
        "..BA..",
        "B.AB.A",
    });
    struct Case {
        int column;
        int height;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 3}, Case{3, 2}, Case{4, 0}, Case{5, 1}}) {
        EXPECT_EQ(board.LandingHeight(c.column), c.height) << "column " << c.column;
        EXPECT_TRUE(board.CanPlay(c.column));
    }
}

// Two negative codes keep the cases apart: -1 for a column that exists but is full, -2 for a
// column outside the board.
TEST(Board, FullAndMissingColumnsHaveNoLandingHeight)
{
    const Board board = Picture({
        "A..",
        "B..",
    });
    EXPECT_EQ(board.LandingHeight(0), -1);
    for (const int column : {-1, 3, 1000, -1000})
        EXPECT_EQ(board.LandingHeight(column), -2) << column;
    EXPECT_FALSE(board.CanPlay(0));
    EXPECT_EQ(board.LegalColumns(), (std::vector<int>{1, 2}));
}

TEST(Board, RefusedMovesLeaveTheBoardAsItWas)
{
    Board board = Picture({
        "A.",
        "B.",
    });
    const auto before = testing::Draw(board);
    EXPECT_EQ(board.Play({PlayerA, 0}), PlayError::ColumnFull);
    EXPECT_EQ(board.Play({PlayerA, 2}), PlayError::NoColumn);
    EXPECT_EQ(board.Play({PlayerA, -1}), PlayError::NoColumn);
    // Column 1 is open, so the player number is the only ground for refusing these two moves.
    EXPECT_EQ(board.Play({2, 1}), PlayError::BadPlayer);
    EXPECT_EQ(board.Play({-1, 1}), PlayError::BadPlayer);
    EXPECT_EQ(testing::Draw(board), before);
    EXPECT_EQ(board.CubeCount(), 2);
}

// The board does not enforce turns. Column 1 receives A, A, B and column 0 receives B, A, and
// Moves returns them in the order played.
TEST(Board, EachMovePlacesItsOwnPlayerEvenTwiceInARow)
{
    const Move moves[] = {{PlayerA, 1}, {PlayerA, 1}, {PlayerB, 0}, {PlayerB, 1}, {PlayerA, 0}};
    const BoardResult built = Board::FromMoves({3, 4, false}, moves);
    ASSERT_TRUE(built) << built.message;
    EXPECT_EQ(testing::Draw(*built.board),
              (std::vector<std::string>{
                  "...",
                  ".B.",
                  "AA.",
                  "BA.",
              }));
    EXPECT_EQ(built.board->Moves(), std::vector<Move>(std::begin(moves), std::end(moves)));
}

// The index counts from 0 and points at the refused move; a bad shape is reported with -1, as no
// move is to blame.
TEST(Board, FromMovesNamesTheFirstBadMove)
{
    struct Case {
        Shape shape;
        std::vector<Move> moves;
        PlayError error;
        int index;
    };
    const Case cases[] = {
        {{2, 1, false}, {{0, 0}, {1, 0}}, PlayError::ColumnFull, 1},
        {{2, 2, false}, {{0, 0}, {1, 1}, {0, 2}}, PlayError::NoColumn, 2},
        {{2, 2, false}, {{0, -1}}, PlayError::NoColumn, 0},
        {{2, 2, true}, {{0, 0}, {3, 1}}, PlayError::BadPlayer, 1},
        {{0, 6, false}, {}, PlayError::BadShape, -1},
        {{7, 0, false}, {}, PlayError::BadShape, -1},
        {{MaxColumns + 1, 6, false}, {}, PlayError::BadShape, -1},
        {{7, MaxHeight + 1, false}, {}, PlayError::BadShape, -1},
    };
    for (const Case& c : cases) {
        const BoardResult built = Board::FromMoves(c.shape, c.moves);
        EXPECT_FALSE(built);
        EXPECT_EQ(built.error, c.error);
        EXPECT_EQ(built.moveIndex, c.index);
        EXPECT_FALSE(built.message.empty());
    }
}

TEST(Board, TheLargestFieldFillsUp)
{
    Board board({MaxColumns, MaxHeight, true});
    for (int y = 0; y < MaxHeight; ++y) {
        // The chequered filling puts equal players along the diagonals, so this also shows that
        // Play goes on accepting moves after a line of four.
        for (int x = 0; x < MaxColumns; ++x)
            ASSERT_EQ(board.Play({(x + y) % 2, x}), PlayError::None);
    }
    EXPECT_TRUE(board.IsFull());
    EXPECT_TRUE(board.LegalColumns().empty());
    EXPECT_EQ(board.At(MaxColumns - 1, MaxHeight - 1), (MaxColumns - 1 + MaxHeight - 1) % 2);
    // Reading past the edge gives -1 for empty, even on this ring: At does not wrap the column.
    EXPECT_EQ(board.At(MaxColumns, 0), -1);
    EXPECT_EQ(board.At(0, MaxHeight), -1);
}

TEST(Board, ConstructorRefusesSizesOutOfRange)
{
    EXPECT_THROW(Board({0, 6, false}), std::invalid_argument);
    EXPECT_THROW(Board({7, -1, false}), std::invalid_argument);
    EXPECT_NO_THROW(Board({1, 1, true}));
}

} // namespace
} // namespace quadlo::rules
