/*
 * Builds boards from text for the tests, draws them back, and scores positions by brute force.
 * Picture and Game let the board check each move and throw std::invalid_argument on a refusal, so
 * a mistyped test stops at once. Score copies a board into the grid, heights and bit masks of
 * Exhaustive; Solve then changes and restores these move by move, asking MakesLine about the cube
 * just placed.
 */
#include "tests/rules/BoardFixture.h"

#include <stdexcept>
#include <utility>

#include "rules/GameOver.h"

namespace quadlo::rules::testing {

Board Picture(const std::vector<std::string>& rows, bool ring)
{
    const Shape shape{static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), ring};
    std::vector<Move> moves;
    for (int x = 0; x < shape.columns; ++x) {
        for (int y = 0; y < shape.height; ++y) {
            // Rows run from the top down and y from the bottom up, so with three rows y = 0 reads
            // rows[2]. A picture must leave no gap under a cube, since a move carries only its
            // column.
            const char c = rows[shape.height - 1 - y][x];
            if (c == 'A' || c == 'B')
                moves.push_back({c == 'A' ? PlayerA : PlayerB, x});
        }
    }
    BoardResult built = Board::FromMoves(shape, moves);
    if (!built)
        throw std::invalid_argument("bad picture: " + built.message);
    return *built.board;
}

std::vector<std::string> Draw(const Board& board)
{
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

Board Game(const std::string& digits, Shape shape)
{
    Board board(shape);
    int player = PlayerA;
    for (const char c : digits) {
        if (board.Play({player, c - '1'}) != PlayError::None)
            throw std::invalid_argument("bad game " + digits);
        player = 1 - player;
    }
    return board;
}

// Whether the cube at (x, y) is part of four in a line of its player.
bool Exhaustive::MakesLine(int x, int y) const
{
    const int player = _grid[x][y];
    constexpr int dx[4] = {0, 1, 1, 1};
    constexpr int dy[4] = {1, 0, 1, -1};
    for (int d = 0; d < 4; ++d) {
        // With fewer than four columns on a ring, a row or diagonal of four would use a column
        // twice, so only the upward direction d = 0 counts.
        if (d && _shape.ring && _shape.columns < 4)
            continue;
        // on a ring a line never comes back to a column it used
        const int cap = (d && _shape.ring) ? _shape.columns : 1000;
        int run = 1;
        for (const int sign : {1, -1}) {
            int cx = x, cy = y;
            while (run < cap) {
                cx += sign * dx[d];
                cy += sign * dy[d];
                if (_shape.ring)
                    cx = (cx + _shape.columns) % _shape.columns;
                if (cx < 0 || cx >= _shape.columns || cy < 0 || cy >= _heights[cx] || _grid[cx][cy] != player)
                    break;
                ++run;
            }
        }
        if (run >= 4)
            return true;
    }
    return false;
}

int Exhaustive::Solve(int player, int cubes)
{
    // The mover's cubes come first, so a position and its colour-swapped twin share one entry; the
    // score is the mover's in both.
    const auto key = std::pair{_cubes[player], _cubes[1 - player]};
    if (const auto it = _memo.find(key); it != _memo.end())
        return it->second;
    // A full board scores 0. Otherwise some column is open, and its value replaces -1000, which
    // lies below any real score.
    int best = cubes == _shape.Cells() ? 0 : -1000;
    for (int x = 0; x < _shape.columns; ++x) {
        const int y = _heights[x];
        if (y >= _shape.height)
            continue;
        _grid[x][y] = player;
        ++_heights[x];
        _cubes[player] |= std::uint64_t{1} << (x * _shape.height + y);
        // On 42 cells with 6 cubes placed, a win now scores (43 - 6) / 2 = 18 and one two cubes
        // later 17, so quicker wins rank higher. Without a line, the other player's best score
        // counts negated.
        const int value = MakesLine(x, y) ? (_shape.Cells() + 1 - cubes) / 2 : -Solve(1 - player, cubes + 1);
        _cubes[player] &= ~(std::uint64_t{1} << (x * _shape.height + y));
        --_heights[x];
        _grid[x][y] = -1;
        best = std::max(best, value);
    }
    _memo.emplace(key, best);
    return best;
}

int Exhaustive::Score(const Board& board, int player)
{
    // Every cell needs its own bit in a 64-bit mask, and the memo is valid for one shape only.
    if (!(board.GetShape() == _shape) || _shape.Cells() > 64)
        throw std::invalid_argument("unsupported field");
    _cubes[0] = _cubes[1] = 0;
    for (int x = 0; x < _shape.columns; ++x) {
        _heights[x] = board.ColumnHeight(x);
        for (int y = 0; y <= MaxHeight; ++y) {
            _grid[x][y] = board.At(x, y);
            if (_grid[x][y] >= 0)
                _cubes[_grid[x][y]] |= std::uint64_t{1} << (x * _shape.height + y);
        }
    }
    return Solve(player, board.CubeCount());
}

int ExhaustiveScore(const Board& board, int player)
{
    return Exhaustive(board.GetShape()).Score(board, player);
}

} // namespace quadlo::rules::testing
