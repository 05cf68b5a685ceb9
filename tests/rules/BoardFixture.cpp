#include "tests/rules/BoardFixture.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "rules/GameOver.h"

namespace quadlo::rules::testing {

Board Picture(const std::vector<std::string>& rows, bool ring) {
  const Shape shape{static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), ring};
  std::vector<Move> moves;
  for (int x = 0; x < shape.columns; ++x) {
    for (int y = 0; y < shape.height; ++y) {
      const char c = rows[shape.height - 1 - y][x];
      if (c == 'A' || c == 'B') moves.push_back({c == 'A' ? PlayerA : PlayerB, x});
    }
  }
  BoardResult built = Board::FromMoves(shape, moves);
  if (!built) throw std::invalid_argument("bad picture: " + built.message);
  return *built.board;
}

std::vector<std::string> Draw(const Board& board) {
  std::vector<std::string> rows;
  for (int y = board.Height() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < board.Columns(); ++x) {
      const int p = board.At(x, y);
      row += p < 0 ? '.' : (p == PlayerA ? 'A' : 'B');
    }
    rows.push_back(row);
  }
  return rows;
}

Board Game(const std::string& digits, Shape shape) {
  Board board(shape);
  int player = PlayerA;
  for (const char c : digits) {
    if (board.Play({player, c - '1'}) != PlayError::None) throw std::invalid_argument("bad game " + digits);
    player = 1 - player;
  }
  return board;
}

namespace {

struct Exhaustive {
  int cells;
  std::map<std::pair<Board::Words, Board::Words>, int> memo;

  int Score(const Board& board, int player) {
    const auto key = std::pair{board.Cubes(player), board.Cubes(1 - player)};
    if (const auto it = memo.find(key); it != memo.end()) return it->second;
    int best = -1000;
    if (board.IsFull()) best = 0;
    for (const int x : board.LegalColumns()) {
      Board next = board;
      next.Play({player, x});
      const int value =
          FindLines(next, player).empty() ? -Score(next, 1 - player) : (cells + 1 - board.CubeCount()) / 2;
      best = std::max(best, value);
    }
    memo.emplace(key, best);
    return best;
  }
};

}  // namespace

int ExhaustiveScore(const Board& board, int player) {
  Exhaustive search{board.GetShape().Cells(), {}};
  return search.Score(board, player);
}

}  // namespace quadlo::rules::testing
