/*
 * Checks the bit-set arithmetic of the solver's positions against slower, plainer ways to the same
 * answer. Random boards of every permitted shape feed the line test and the winning-spot test, the
 * latter repeated for each bit-set type that can hold the shape. Two further tests check the
 * column order and the multi-word shifts and sums on their own.
 */
#include "rules/Geometry.h"

#include <gtest/gtest.h>

#include <random>

#include "rules/GameOver.h"
#include "rules/Position.h"
#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {
namespace {

// Random boards of every shape, filled to a random level by random players; the bit
// arithmetic must agree with walking the cells.
template <class F>
void ForRandomBoards(F&& check)
{
    // A fixed seed gives the same boards on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int columns = 1; columns <= MaxColumns; ++columns) {
        for (int height = 1; height <= MaxHeight; ++height) {
            for (const bool ring : {false, true}) {
                for (int sample = 0; sample < 6; ++sample) {
                    Board board({columns, height, ring});
                    // The + 1 lets the count reach a completely full board. Since the count never
                    // exceeds the cells, the loop below always finds a legal column to draw from.
                    const int cubes = static_cast<int>(random() % (columns * height + 1));
                    for (int i = 0; i < cubes; ++i) {
                        const auto legal = board.LegalColumns();
                        // Players are drawn at random and play goes on after a line, so the boards
                        // include uneven cube counts and lines for both players.
                        board.Play({static_cast<int>(random() % 2), legal[random() % legal.size()]});
                    }
                    check(board);
                }
            }
        }
    }
}

TEST(Geometry, HasLineAgreesWithTheLinesFound)
{
    ForRandomBoards([](const Board& board) {
        for (const int player : {PlayerA, PlayerB}) {
            ASSERT_EQ(HasLine(board, player), !FindLines(board, player).empty())
                << board.Columns() << "x" << board.Height() << (board.Ring() ? " ring" : "");
        }
    });
}

template <class B>
void CheckWinningSpots(const Board& board)
{
    const Geometry<B> g(board.GetShape());
    for (const int player : {PlayerA, PlayerB}) {
        // With a line already there, HasLine would be true after any move and could no longer tell
        // a winning cell from another.
        if (HasLine(board, player))
            continue;
        const Position<B> p = Position<B>::From(board, player);
        const B spots = p.OwnWins(g);
        const B possible = p.Possible(g);
        for (int x = 0; x < board.Columns(); ++x) {
            // only the cell on top of each column can be played, and that is the one that matters
            const int y = board.LandingHeight(x);
            if (y < 0)
                continue;
            // Playing on a copy keeps the board unchanged for the next column.
            Board next = board;
            next.Play({player, x});
            ASSERT_EQ(Test(spots, board.BitIndex(x, y)), HasLine(next, player))
                << board.Columns() << "x" << board.Height() << (board.Ring() ? " ring" : "") << " column " << x;
            ASSERT_TRUE(Test(possible, board.BitIndex(x, y)));
        }
        // Each landing cell was found in the set above, so an equal count proves that it holds
        // nothing else.
        ASSERT_EQ(Count(possible), static_cast<int>(board.LegalColumns().size()));
    }
}

TEST(Geometry, WinningSpotsAreTheMovesThatMakeALine)
{
    ForRandomBoards([](const Board& board) {
        // every bit set type wide enough for the shape
        const int bits = Geometry<Wide<5>>::Needed(board.GetShape());
        // These tests are not exclusive: a shape needing at most 64 bits runs through all five
        // types, so the wide ones are tried on small boards as well.
        if (bits <= 64)
            CheckWinningSpots<std::uint64_t>(board);
        if (bits <= 128)
            CheckWinningSpots<Wide<2>>(board);
        if (bits <= 192)
            CheckWinningSpots<Wide<3>>(board);
        if (bits <= 256)
            CheckWinningSpots<Wide<4>>(board);
        CheckWinningSpots<Wide<5>>(board);
    });
}

TEST(Geometry, CentreOrderVisitsEveryColumnOnce)
{
    for (int columns = 1; columns <= MaxColumns; ++columns) {
        const Geometry<Wide<4>> g({columns, 6, false});
        std::vector<int> seen(columns, 0);
        // The at call throws on an index outside the board, and counts of exactly one prove a
        // permutation. The first entry is the middle, the left one of two: column 3 for both 7 and
        // 8 columns.
        for (int i = 0; i < columns; ++i)
            ++seen.at(g.order[i]);
        EXPECT_EQ(seen, std::vector<int>(columns, 1));
        EXPECT_EQ(g.order[0], (columns - 1) / 2);
    }
}

// The compiler's 128-bit integer serves as the reference, with w[0] as the low word. Sums wrap at
// 128 bits in both.
TEST(Bits, WideShiftsAndAddCarryAcrossWords)
{
    std::mt19937_64 random(3);
    for (int i = 0; i < 2000; ++i) {
        const unsigned __int128 a = (static_cast<unsigned __int128>(random()) << 64) | random();
        const unsigned __int128 b = (static_cast<unsigned __int128>(random()) << 64) | random();
        const Wide<2> wa{{static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(a >> 64)}};
        const Wide<2> wb{{static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64)}};
        // Shifts stay within 0 to 127, because shifting the built-in type by its full width is
        // undefined.
        const int s = static_cast<int>(random() % 128);
        auto same = [](const Wide<2>& w, unsigned __int128 v) {
            return w.w[0] == static_cast<std::uint64_t>(v) && w.w[1] == static_cast<std::uint64_t>(v >> 64);
        };
        ASSERT_TRUE(same(Shl(wa, s), a << s)) << s;
        ASSERT_TRUE(same(Shr(wa, s), a >> s)) << s;
        ASSERT_TRUE(same(Add(wa, wb), a + b));
    }
}

} // namespace
} // namespace quadlo::rules
