#pragma once
// The computer player: a move for a player at a strength level within a time budget.

#include <chrono>
#include <cstdint>

#include "rules/Board.h"

namespace quadlo::rules {

// 0: any legal move at random. 1: takes a win, blocks a threat, avoids giving a win, else random.
// 2..9: alpha-beta to a depth of 2 * (strength - 1) moves (strength 3 looks 4 moves ahead) or as
// deep as the budget allows, choosing at random among moves within (9 - strength) * 6 points of
// the best, never a proven loss when something else exists. 10 (full): on fields that fit one
// word and have at most 30 free cells it first tries to solve exactly (60% of the budget), then
// deepens iteratively until the budget is spent or the result is proven.
inline constexpr int MinStrength = 0;
inline constexpr int MaxStrength = 10;

struct AiOptions {
    int strength = MaxStrength;
    std::chrono::milliseconds budget{100};
    // Chooses among equally good moves. Below full strength the same position, seed and level give
    // the same move whenever the search finishes within the budget.
    std::uint64_t seed = 0;
};

struct AiChoice {
    int column = -1; // -1 when the board has no free column
    int depth = 0; // moves looked ahead by the last finished search
    bool exact = false; // the move is proven best
    int score = 0; // exact score (see Solver) when `exact`, else the evaluation
    std::uint64_t nodes = 0;
};

// A legal column for `player` (0 or 1; throws std::invalid_argument otherwise) on any board,
// also one that is already decided. Thread-safe: each thread keeps its own search tables.
AiChoice ChooseMove(const Board& board, int player, const AiOptions& options = {});

} // namespace quadlo::rules
