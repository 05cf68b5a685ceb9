#pragma once
// Boards drawn as text: one string per row, the top row first; 'A' and 'B' are cubes, '.' is
// empty. Cubes are placed column by column from the bottom, so the move order is not the
// order of play (as with a field's pre-placed cubes).

#include <string>
#include <unordered_map>
#include <vector>

#include "rules/Board.h"

namespace quadlo::rules::testing {

Board Picture(const std::vector<std::string>& rows, bool ring = false);

// The picture of a board, the inverse of Picture.
std::vector<std::string> Draw(const Board& board);

// A game from 1-based column digits, players alternating from A.
Board Game(const std::string& digits, Shape shape = {});

// Exact scores by plain exhaustive search (every move, no pruning, memoised), lines found by
// walking the cells from each new cube; the reference the solver is checked against. Keeps its
// memo across calls on boards of one shape.
class Exhaustive {
 public:
  explicit Exhaustive(Shape shape) : _shape(shape) {}
  int Score(const Board& board, int player);

 private:
  struct KeyHash {
    std::size_t operator()(const std::pair<Board::Words, Board::Words>& k) const;
  };
  Shape _shape;
  std::unordered_map<std::pair<Board::Words, Board::Words>, int, KeyHash> _memo;
};

int ExhaustiveScore(const Board& board, int player);

}  // namespace quadlo::rules::testing
