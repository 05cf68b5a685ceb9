#pragma once
// Boards drawn as text: one string per row, the top row first; 'A' and 'B' are cubes, '.' is
// empty. Cubes are placed column by column from the bottom, so the move order is not the
// order of play (as with a field's pre-placed cubes).

#include <string>
#include <vector>

#include "rules/Board.h"

namespace quadlo::rules::testing {

Board Picture(const std::vector<std::string>& rows, bool ring = false);

// The picture of a board, the inverse of Picture.
std::vector<std::string> Draw(const Board& board);

// A game from 1-based column digits, players alternating from A.
Board Game(const std::string& digits, Shape shape = {});

// Exact score by plain exhaustive search (every move, no pruning, memoised), judged by walking
// the cells; the reference the solver is checked against.
int ExhaustiveScore(const Board& board, int player);

}  // namespace quadlo::rules::testing
