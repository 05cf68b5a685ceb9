#include "tests/rules/BoardFixture.h"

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

// Whether the cube at (x, y) is part of four in a line of its player.
bool MakesLine(const Board& board, int x, int y) {
  const int player = board.At(x, y);
  constexpr int dx[4] = {0, 1, 1, 1};
  constexpr int dy[4] = {1, 0, 1, -1};
  for (int d = 0; d < 4; ++d) {
    if (d && board.Ring() && board.Columns() < 4) continue;
    // on a ring a line never comes back to a column it used
    const int cap = (d && board.Ring()) ? board.Columns() : 1000;
    int run = 1;
    for (const int sign : {1, -1}) {
      int cx = x, cy = y;
      while (run < cap) {
        cx += sign * dx[d];
        cy += sign * dy[d];
        if (board.Ring()) cx = (cx + board.Columns()) % board.Columns();
        if (board.At(cx, cy) != player) break;
        ++run;
      }
    }
    if (run >= 4) return true;
  }
  return false;
}

}  // namespace

std::size_t Exhaustive::KeyHash::operator()(const std::pair<Board::Words, Board::Words>& k) const {
  std::size_t h = 0;
  for (const auto w : k.first) h = h * 0x9E3779B97F4A7C15ull + w;
  for (const auto w : k.second) h = h * 0x9E3779B97F4A7C15ull + w;
  return h ^ (h >> 32);
}

int Exhaustive::Score(const Board& board, int player) {
  const auto key = std::pair{board.Cubes(player), board.Cubes(1 - player)};
  if (const auto it = _memo.find(key); it != _memo.end()) return it->second;
  int best = board.IsFull() ? 0 : -1000;
  for (const int x : board.LegalColumns()) {
    Board next = board;
    const int y = next.LandingHeight(x);
    next.Play({player, x});
    const int value = MakesLine(next, x, y) ? (_shape.Cells() + 1 - board.CubeCount()) / 2 : -Score(next, 1 - player);
    best = std::max(best, value);
  }
  _memo.emplace(key, best);
  return best;
}

int ExhaustiveScore(const Board& board, int player) { return Exhaustive(board.GetShape()).Score(board, player); }

}  // namespace quadlo::rules::testing
