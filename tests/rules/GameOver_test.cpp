/*
 * Checks how a finished board is judged: who has a line, which line is shown, and when the game is
 * a draw. A table of pictures covers each direction with and without a ring, and single tests then
 * settle which line is chosen when there are several. That choice depends on the order of the
 * moves, so a picture's column-by-column placing matters there. The last test fixes the JSON text
 * built from the verdict.
 */
#include "rules/GameOver.h"

#include <gtest/gtest.h>

#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {

// GoogleTest finds PrintTo through the namespace of its argument, so this has to stand in
// quadlo::rules itself and not in the unnamed namespace below.
void PrintTo(const Combo& c, std::ostream* os)
{
    *os << "(" << c.x << "," << c.y << ") length " << c.length << " direction " << static_cast<int>(c.direction);
}
void PrintTo(const GameOverInfo& i, std::ostream* os)
{
    *os << "winner " << i.winner << " over " << i.over << " full " << i.full << " draw " << i.draw << " line ";
    PrintTo(i.combo, os);
}

namespace {

using testing::Picture;

// One picture with the verdict expected for it. The combo is the origin x and y, the length and
// the direction; it stays at its default when nobody has a line.
struct LineCase {
    const char* name;
    std::vector<std::string> rows;
    bool ring;
    int winner; // -1: nobody has a line
    Combo combo;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineTest : public ::testing::TestWithParam<LineCase> {};

// The test expects no draw for any case, so a picture without a line must leave at least one cell
// open.
TEST_P(LineTest, JudgesTheWholeBoard)
{
    const LineCase& c = GetParam();
    const GameOverInfo info = JudgeGameOver(Picture(c.rows, c.ring));
    EXPECT_EQ(info.winner, c.winner);
    EXPECT_EQ(info.over, c.winner >= 0);
    EXPECT_FALSE(info.draw);
    EXPECT_EQ(info.combo, c.combo);
}

constexpr auto Up = Direction::Up;
constexpr auto Horizontal = Direction::Horizontal;
constexpr auto DiagonalUp = Direction::DiagonalUp;
constexpr auto DiagonalDown = Direction::DiagonalDown;

// The origin is the left end of a line, or the bottom of a column. Across the seam it stays on the
// side where the line begins: A on columns 6, 7, 0 and 1 of a ring of eight has origin x = 6.
// DiagonalDown therefore starts at its highest cube, as in (0, 3) to (3, 0). The lambda at the end
// turns the names into test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{"Up", {"A...", "AB..", "AB..", "AB.."}, false, 0, {0, 0, 4, Up}},
        LineCase{"UpHigh", {"B.", "B.", "B.", "B.", "A.", "A.", "A."}, false, 1, {0, 3, 4, Up}},
        LineCase{"Horizontal", {".......", "BBB....", "AAAA..."}, false, 0, {0, 0, 4, Horizontal}},
        LineCase{"HorizontalOfFive", {"...BBB.", "..AAAAA"}, false, 0, {2, 0, 5, Horizontal}},
        LineCase{"DiagonalUp", {"...A", "..AB", ".ABB", "ABBB"}, false, 0, {0, 0, 4, DiagonalUp}},
        LineCase{"DiagonalDown", {"A...", "BA..", "BBA.", "BBBA"}, false, 0, {0, 3, 4, DiagonalDown}},
        LineCase{"LongDiagonalOfB", {"....B", "...BB", "..BAA", ".BAAB", "BAAAB"}, false, 1, {0, 0, 5, DiagonalUp}},
        LineCase{"ThreeIsNoLine", {"AAA.", "BBB."}, false, -1, {}},
        LineCase{"NoSeamWithoutRing", {"AA....AA"}, false, -1, {}},
        LineCase{"HorizontalAcrossTheSeam", {"AA....AA"}, true, 0, {6, 0, 4, Horizontal}},
        LineCase{"FiveAcrossTheSeam", {"AAA...AA"}, true, 0, {6, 0, 5, Horizontal}},
        LineCase{"DiagonalUpAcrossTheSeam",
                 {".A......", "AB......", "BB.....A", "BB....AB"},
                 true,
                 0,
                 {6, 0, 4, DiagonalUp}},
        LineCase{"DiagonalUpNeedsTheRing", {".A......", "AB......", "BB.....A", "BB....AB"}, false, -1, {}},
        LineCase{"DiagonalDownAcrossTheSeam",
                 {"......A.", "......BA", "A.....BB", "BA....BB"},
                 true,
                 0,
                 {6, 3, 4, DiagonalDown}},
        LineCase{"WholeRingRowOnce", {"BBBBB", "AAAAA"}, true, 0, {0, 0, 5, Horizontal}},
        LineCase{"RingOfFour", {"AAAA"}, true, 0, {0, 0, 4, Horizontal}},
        LineCase{"RingOfThreeHasNoRow", {"...", "AAA", "AAA"}, true, -1, {}},
        LineCase{"RingOfThreeHasNoDiagonal", {"A..", "B.A", "BAB", "ABB"}, true, -1, {}},
        LineCase{"RingOfThreeHasColumns", {"A..", "AB.", "AB.", "AB."}, true, 0, {0, 0, 4, Up}},
        LineCase{"RingOfOneHasColumns", {"B", "B", "B", "B", "A"}, true, 1, {0, 1, 4, Up}},
        // a diagonal winding more than once round a narrow ring is cut at the column count
        LineCase{"DiagonalRoundARingOfFour",
                 {".A..", "AB..", "AA.A", "BBAB", "BABB", "ABBB"},
                 true,
                 0,
                 {0, 0, 4, DiagonalUp}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameOver, FullBoardWithoutLineIsADraw)
{
    const GameOverInfo info = JudgeGameOver(Picture({"ABAB", "ABAB", "BABA", "BABA"}));
    EXPECT_EQ(info, (GameOverInfo{-1, true, true, true, {}}));
}

// Full and draw are separate: the last free cell is gone, but the row of A at the bottom makes
// this a win.
TEST(GameOver, FullBoardWithALineIsAWin)
{
    const GameOverInfo info = JudgeGameOver(Picture({"ABAB", "ABAB", "BABA", "AAAA"}));
    EXPECT_EQ(info, (GameOverInfo{0, true, true, false, {0, 0, 4, Horizontal}}));
}

// The default verdict means a running game, so the comparison also checks that winner is -1 and
// the combo is empty.
TEST(GameOver, OpenBoardWithoutLineIsNotOver)
{
    EXPECT_EQ(JudgeGameOver(Picture({"....", "ABAB"})), GameOverInfo{});
    EXPECT_EQ(JudgeGameOver(Board({7, 6, true})), GameOverInfo{});
}

TEST(GameOver, WhenBothHaveALineTheFirstCompletedWins)
{
    // A fills column 0 and B column 1 in turns; whoever starts completes a line first
    for (const int first : {PlayerA, PlayerB}) {
        std::vector<Move> moves;
        for (int i = 0; i < 4; ++i) {
            // The player number doubles as the column. The starter completes a line with the
            // seventh cube and the other with the eighth, which FromMoves still accepts.
            moves.push_back({first, first});
            moves.push_back({1 - first, 1 - first});
        }
        const GameOverInfo info = JudgeGameOver(*Board::FromMoves({7, 6, false}, moves).board);
        EXPECT_EQ(info.winner, first);
        EXPECT_EQ(info.combo, (Combo{first, 0, 4, Up}));
    }
}

TEST(GameOver, AnEarlierLineIsShownBeforeALongerLaterOne)
{
    // column 0 completes first (pictures place column by column); the row of five comes later
    const GameOverInfo info = JudgeGameOver(Picture({"A......", "A......", "A......", "A.AAAAA"}));
    EXPECT_EQ(info.combo, (Combo{0, 0, 4, Up}));
    // Both lines are found, the column of four and the row of five, so the row loses by its later
    // completion and not because it was missed.
    EXPECT_EQ(FindLines(Picture({"A......", "A......", "A......", "A.AAAAA"}), PlayerA).size(), 2u);
}

TEST(GameOver, OfTheLinesThroughTheCompletingCubeTheLongestIsShown)
{
    // the cube at (2, 3) completes the column and, with the later cubes, a row of five
    const Board board = Picture({"AAAAA", "BBABB", "BBABB", "BBABB"});
    // When the cube at (2, 3) lands, its row has just three cubes. Lengths are taken from the
    // final board, where the row has grown to five and beats the column of four.
    EXPECT_EQ(JudgeGameOver(board).combo, (Combo{0, 3, 5, Horizontal}));
}

TEST(GameOver, EqualLinesThroughTheCompletingCubeGoByDirection)
{
    // (3, 3) completes the column and the row at once
    const Board board = Picture({"AAAA", "BBBA", "BBBA", "ABBA"});
    // Both lines have length 4, and Up is preferred to Horizontal, so the origin is the foot of
    // column 3.
    EXPECT_EQ(JudgeGameOver(board).combo, (Combo{3, 0, 4, Up}));
}

// The whole text is compared, so key order counts too. The error key appears only when a message
// is passed, and its quotes and line break must come out escaped.
TEST(GameOver, JsonHasTheKeysTheClientReads)
{
    EXPECT_EQ(
        GameOverJson({0, true, false, false, {6, 0, 4, Horizontal}}),
        R"({"winner":0,"over":true,"full":false,"draw":false,"combo":{"origin":{"x":6,"y":0},"length":4,"direction":1}})");
    EXPECT_EQ(
        GameOverJson({}, "bad \"x\"\n"),
        R"({"winner":-1,"over":false,"full":false,"draw":false,"combo":{"origin":{"x":0,"y":0},"length":0,"direction":0},"error":"bad \"x\"\u000a"})");
}

} // namespace
} // namespace quadlo::rules
