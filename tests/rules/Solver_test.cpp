/*
 * Checks the solver's scores against an exhaustive search, and its choice of columns against its
 * own scores. The positions are all those reachable on small fields, random ones on larger fields
 * and a few fixed games. Cubes alternate starting with A, so the parity of the cube count gives
 * the player at turn. Games that already have a line are left out of the comparisons, because
 * Solve throws on them. The random generators have fixed seeds, so a failure can be repeated.
 */
#include "rules/Solver.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "rules/GameOver.h"
#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {
namespace {

using testing::ExhaustiveScore;
using testing::Game;

// Every position reachable in play on the shape, nobody having a line.
std::vector<Board> AllPositions(const Shape& shape)
{
    std::vector<Board> found;
    // Different orders of moves can lead to the same cubes, so positions are told apart by both
    // players' cubes. The empty board need not be entered, as every child has at least one cube.
    std::set<std::pair<Board::Words, Board::Words>> seen;
    std::vector<Board> frontier{Board(shape)};
    while (!frontier.empty()) {
        std::vector<Board> next;
        // Each round handles the boards of one cube count and collects those with one more. A full
        // board is kept in the result but has no legal columns, so the search ends by itself.
        for (const Board& board : frontier) {
            found.push_back(board);
            const int player = board.CubeCount() % 2;
            for (const int x : board.LegalColumns()) {
                Board child = board;
                child.Play({player, x});
                if (HasLine(child, player))
                    continue;
                if (seen.insert({child.Cubes(0), child.Cubes(1)}).second)
                    next.push_back(child);
            }
        }
        frontier = std::move(next);
    }
    return found;
}

TEST(Solver, MatchesExhaustiveSearchOnEveryPositionOfSmallFields)
{
    for (const Shape shape : {Shape{4, 4, false}, Shape{4, 4, true}, Shape{3, 5, false}}) {
        // One solver serves all positions of a shape, so earlier solves must not change later
        // scores.
        Solver solver(16);
        testing::Exhaustive reference(shape);
        const std::vector<Board> positions = AllPositions(shape);
        ASSERT_GT(positions.size(), 1000u);
        for (const Board& board : positions) {
            const int player = board.CubeCount() % 2;
            ASSERT_EQ(solver.Solve(board, player), reference.Score(board, player))
                << shape.columns << "x" << shape.height << (shape.ring ? " ring " : " ") << testing::Draw(board)[0];
        }
    }
}

TEST(Solver, MatchesExhaustiveSearchOnFiveByFour)
{
    Solver solver(18);
    testing::Exhaustive reference({5, 4, false});
    std::mt19937 random(11);
    // from five cubes on, so that the reference stays quick
    for (int sample = 0; sample < 300; ++sample) {
        Board board({5, 4, false});
        // Gives 5 to 15 moves, always fewer than the 20 cells.
        const int moves = 5 + static_cast<int>(random() % 11);
        for (int i = 0; i < moves && !board.IsFull(); ++i) {
            const auto legal = board.LegalColumns();
            board.Play({i % 2, legal[random() % legal.size()]});
            if (HasLine(board, i % 2))
                break;
        }
        // Won games are skipped but still use up a sample, so fewer than 300 positions may be
        // compared.
        if (HasLine(board, PlayerA) || HasLine(board, PlayerB))
            continue;
        const int player = board.CubeCount() % 2;
        ASSERT_EQ(solver.Solve(board, player), reference.Score(board, player));
    }
}

TEST(Solver, MatchesExhaustiveSearchLateInSevenBySix)
{
    Solver solver(20);
    std::mt19937 random(5);
    int checked = 0;
    while (checked < 40) {
        Board board({7, 6, false});
        bool won = false;
        for (int i = 0; i < 30 && !won; ++i) {
            const auto legal = board.LegalColumns();
            board.Play({i % 2, legal[random() % legal.size()]});
            won = HasLine(board, i % 2);
        }
        if (won)
            continue;
        // 30 cubes are down, so A is at turn, and only 12 cells are left for the exhaustive
        // search.
        ASSERT_EQ(solver.Solve(board, PlayerA), ExhaustiveScore(board, PlayerA));
        ++checked;
    }
}

// On 7 x 6 a win with the player's n-th cube scores 22 - n, and a loss the negative of the
// winner's score, as seen by the player at turn. After 44556 five cubes are down, so B is at turn
// and the score is -18.
TEST(Solver, ScoresOpenThreesOnTheBottomRow)
{
    struct Case {
        const char* game;
        int score;
    };
    const Case cases[] = {
        {"445566", 18}, // A completes the row with its 4th cube: 22 - 4
        {"44556", -18}, // B blocks one end, A wins at the other with its 4th cube
        {"4455", 18}, // A makes an open three and wins with its 4th cube
    };
    Solver solver(22);
    for (const Case& c : cases) {
        const Board board = Game(c.game);
        EXPECT_EQ(solver.Solve(board, board.CubeCount() % 2), c.score) << c.game;
    }
}

TEST(Solver, AnalyzeScoresEveryColumnAndAgreesWithSolve)
{
    Solver solver(20);
    std::mt19937 random(9);
    for (int sample = 0; sample < 20; ++sample) {
        Board board({6, 5, false});
        for (int i = 0; i < 12; ++i) {
            const auto legal = board.LegalColumns();
            board.Play({i % 2, legal[random() % legal.size()]});
        }
        // The loop above does not stop at a line, so won games are sorted out here.
        if (HasLine(board, PlayerA) || HasLine(board, PlayerB))
            continue;
        const auto scores = *solver.Analyze(board, PlayerA);
        // Lower than any score on this field; 12 cubes cannot fill 30 cells, so at least one
        // column replaces it.
        int best = -1000;
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(scores[x].has_value(), board.CanPlay(x));
            if (scores[x])
                best = std::max(best, *scores[x]);
        }
        EXPECT_EQ(best, *solver.Solve(board, PlayerA));
        const auto chosen = *solver.SolveBest(board, PlayerA);
        EXPECT_EQ(chosen.score, best);
        ASSERT_FALSE(chosen.columns.empty());
        for (int x = 0; x < 6; ++x) {
            const bool kept = std::find(chosen.columns.begin(), chosen.columns.end(), x) != chosen.columns.end();
            // An empty optional never equals a number, so full columns must be absent from the
            // choice, while all columns tied for the best score must be in it.
            EXPECT_EQ(kept, scores[x] == best) << x;
        }
    }
}

TEST(Solver, GivesUpAtTheDeadline)
{
    Solver solver(20);
    // The deadline has passed by the time the search can look at it; the answer must then be empty
    // rather than a partial score.
    EXPECT_EQ(solver.Solve(Board({7, 6, false}), PlayerA, Clock::now()), std::nullopt);
    EXPECT_EQ(solver.Analyze(Board({7, 6, false}), PlayerA, Clock::now()), std::nullopt);
}

TEST(Solver, RefusesWhatItCannotSolve)
{
    Solver solver(16);
    EXPECT_THROW(solver.Solve(Board({8, 8, false}), PlayerA), std::invalid_argument);
    EXPECT_THROW(solver.Solve(Board({7, 6, false}), 2), std::invalid_argument);
    // Seven cubes are down, so B is rightly at turn; the refusal is due to A's four in column 1.
    EXPECT_THROW(solver.Solve(Game("1212121"), PlayerB), std::invalid_argument);
}

} // namespace
} // namespace quadlo::rules
