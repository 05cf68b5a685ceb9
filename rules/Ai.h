#pragma once
// The computer player: a move for a player at a strength level within a time budget.

#include <chrono>
#include <cstdint>

#include "rules/Board.h"

namespace quadlo::rules {

// 0: any legal move at random. 1: takes a win, blocks a threat, avoids giving a win, else random.
// 2..9: alpha-beta to a depth of 2 * (strength - 1) moves (strength 3 looks 4 moves ahead), with
// fewer mistakes the higher the level. 10 (full): exact solving where the board allows it in the
// budget, otherwise iterative deepening until the budget is spent.
inline constexpr int MinStrength = 0;
inline constexpr int MaxStrength = 10;

struct AiOptions {
  int strength = MaxStrength;
  std::chrono::milliseconds budget{100};
  std::uint64_t seed = 0;  // chooses among equally good moves; same seed, same move
};

struct AiChoice {
  int column = -1;        // -1 when the board has no free column
  int depth = 0;          // moves looked ahead by the last finished search
  bool exact = false;     // the move is proven best
  int score = 0;          // exact score (see Solver) when `exact`, else the evaluation
  std::uint64_t nodes = 0;
};

// A legal column for `player` (0 or 1; throws std::invalid_argument otherwise) on any board,
// also one that is already decided. Thread-safe: each thread keeps its own search tables.
AiChoice ChooseMove(const Board& board, int player, const AiOptions& options = {});

}  // namespace quadlo::rules
