#pragma once
// Boards drawn as text: one string per row, the top row first; 'A' and 'B' are cubes, '.' is
// empty. Cubes are placed column by column from the bottom, so the move order is not the
// order of play (as with a field's pre-placed cubes).

#include <cstdint>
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

// Exact scores by plain exhaustive search (every move, no pruning, memoised) on its own grid,
// lines found by walking the cells from each new cube; the reference the solver is checked
// against. Fields of at most 64 cells. Keeps its memo across calls on boards of one shape.
class Exhaustive {
public:
    explicit Exhaustive(Shape shape) : _shape(shape) {}
    int Score(const Board& board, int player);

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const
        {
            std::uint64_t h = (k.first * 0x9E3779B97F4A7C15ull) ^ (k.second * 0xC2B2AE3D27D4EB4Full);
            return h ^ (h >> 31);
        }
    };
    int Solve(int player, int cubes);
    bool MakesLine(int x, int y) const;

    Shape _shape;
    int _grid[MaxColumns][MaxHeight + 1] = {}; // -1 empty, else the player
    int _heights[MaxColumns] = {};
    std::uint64_t _cubes[2] = {0, 0}; // bit x * height + y per player
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, int, KeyHash> _memo;
};

int ExhaustiveScore(const Board& board, int player);

} // namespace quadlo::rules::testing
