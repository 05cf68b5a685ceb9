/*
 * Tests move choice by playing it on real boards: legality on odd shapes, obvious wins and blocks,
 * agreement with the solver, repeatability and strength against random play. ChooseMove only names
 * a column, so each test plays it on the board itself. Generators are seeded with constants, and
 * tests that depend on the quality of the move give the search a long budget so that the clock
 * does not decide the result.
 */
#include "rules/Ai.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "rules/GameOver.h"
#include "rules/Solver.h"
#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {
namespace {

using namespace std::chrono_literals;
using testing::Game;
using testing::Picture;

// Budgets are either tiny (the move must be legal whatever the search reached) or far longer
// than the search needs (the result must not depend on the machine's speed).
AiOptions Level(int strength, std::chrono::milliseconds budget = 20ms, std::uint64_t seed = 0)
{
    return {strength, budget, seed};
}

TEST(Ai, AlwaysPlaysALegalColumnOnEveryKindOfField)
{
    std::mt19937 random(1);
    // Includes boards too small for four in a row and rings narrower than four columns, where a
    // line search could wrap onto itself.
    const Shape shapes[] = {{7, 6, false}, {1, 1, false},  {1, 5, true},    {3, 4, true},
                            {8, 6, true},  {16, 10, true}, {16, 15, false}, {5, 2, false}};
    for (const Shape& shape : shapes) {
        for (const int strength : {0, 1, 2, 5, MaxStrength}) {
            Board board(shape);
            // play whole games, also on after someone has a line: a decided board still gets a move
            while (!board.IsFull()) {
                // The player is drawn at random, so turns need not alternate and piece counts may
                // be lopsided.
                const int player = static_cast<int>(random() % 2);
                const AiChoice choice = ChooseMove(board, player, Level(strength, 2ms, random()));
                ASSERT_TRUE(board.CanPlay(choice.column))
                    << shape.columns << "x" << shape.height << " level " << strength;
                board.Play({player, choice.column});
            }
            // A full board has no legal column, which is reported as -1.
            EXPECT_EQ(ChooseMove(board, PlayerA, Level(strength)).column, -1);
        }
    }
}

TEST(Ai, TakesAWinAndBlocksALoss)
{
    struct Case {
        std::vector<std::string> rows;
        bool ring;
        int player;
        int column;
    };
    // Rows are listed from the top down. In the last case the ring joins column 7 to column 0, so
    // A holds 6, 7 and 0, and B has to take 1.
    const Case cases[] = {
        {{".......", ".......", "BBB....", "AAA...."}, false, PlayerA, 3}, // own row
        {{".......", ".......", "BBB....", "AAA...."}, false, PlayerB, 3}, // block the row
        {{".......", "A......", "AB.....", "AB....B"}, false, PlayerB, 0}, // block the column
        {{"........", "A....BAA"}, true, PlayerB, 1}, // block across the seam
    };
    for (const Case& c : cases) {
        const Board board = Picture(c.rows, c.ring);
        // Level 0 is left out; the last game test uses it as the random opponent.
        for (const int strength : {1, 3, MaxStrength}) {
            EXPECT_EQ(ChooseMove(board, c.player, Level(strength)).column, c.column)
                << c.rows.back() << " player " << c.player << " level " << strength;
        }
    }
}

TEST(Ai, FullStrengthPlaysAnOptimalMoveWhereItCanSolve)
{
    std::mt19937 random(4);
    Solver solver(20);
    int checked = 0, proven = 0;
    while (checked < 15) {
        Board board({7, 6, false});
        bool won = false;
        // Twenty-two moves leave 20 of the 42 cells empty. Positions where someone already has a
        // line are thrown away and do not count towards the 15.
        for (int i = 0; i < 22 && !won; ++i) {
            const auto legal = board.LegalColumns();
            board.Play({i % 2, legal[random() % legal.size()]});
            won = HasLine(board, i % 2);
        }
        if (won)
            continue;
        const AiChoice choice = ChooseMove(board, PlayerA, Level(MaxStrength, 60s));
        const auto scores = *solver.Analyze(board, PlayerA);
        int best = -100;
        // A column without a score is skipped, and -100 is only a starting value for the maximum.
        for (const auto& s : scores)
            best = s ? std::max(best, *s) : best;
        // Several columns may share the best score, so the score is compared and not the column.
        EXPECT_EQ(scores[choice.column], best);
        if (choice.exact) {
            EXPECT_EQ(choice.score, best);
            ++proven;
        }
        ++checked;
    }
    EXPECT_GT(proven, 10); // only a forced move is played without a proof
}

TEST(Ai, SameSeedSameMove)
{
    const Board board = Game("4453");
    for (const int strength : {0, 1, 4}) {
        // The long budget matters here: a search cut off by the clock could stop at a different
        // depth on each call.
        const int first = ChooseMove(board, PlayerA, Level(strength, 60s, 42)).column;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ChooseMove(board, PlayerA, Level(strength, 60s, 42)).column, first);
    }
}

TEST(Ai, DeeperLevelsBeatRandomPlay)
{
    // level 3 looks four moves ahead: against moves at random it should almost never lose
    std::mt19937 random(8);
    int losses = 0;
    for (int game = 0; game < 10; ++game) {
        Board board({7, 6, false});
        // The AI's side changes every game, so it moves first in half of them.
        const int ai = game % 2;
        int player = PlayerA;
        // The turn has already passed on, so the line to look for belongs to the player who has
        // just moved.
        while (!board.IsFull() && !HasLine(board, 1 - player)) {
            const int column = player == ai ? ChooseMove(board, player, Level(3, 60s)).column
                                            : ChooseMove(board, player, Level(0, 1ms, random())).column;
            board.Play({player, column});
            player = 1 - player;
        }
        // Adds 1 only if the opponent has a line; a draw is no loss.
        losses += HasLine(board, 1 - ai);
    }
    EXPECT_EQ(losses, 0);
}

TEST(Ai, RefusesAPlayerOtherThanZeroOrOne)
{
    EXPECT_THROW(ChooseMove(Board({7, 6, false}), 2), std::invalid_argument);
    EXPECT_THROW(ChooseMove(Board({7, 6, false}), -1), std::invalid_argument);
}

} // namespace
} // namespace quadlo::rules
