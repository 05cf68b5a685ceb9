#pragma once
// Exact solving of boards whose layout fits one 64-bit word (columns * (height + 1) <= 64).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "rules/Board.h"

namespace quadlo::rules {

using Clock = std::chrono::steady_clock;

// Not thread-safe: use one Solver per thread. Its table is kept between calls (results stay
// valid), and cleared when the field shape changes.
//
// Score of a position for the player to move, both sides playing to win as soon as possible
// and to lose as late as possible: 0 draw; (cells + 1 - n) / 2 when the mover wins with the
// cube that makes n + 1 cubes on the board (1 for a win with the last cube); negative when the
// opponent wins. Play alternates from the position on, whatever came before.
class Solver {
public:
    // The transposition table holds about 2^tableLog2 entries of 5 bytes (allocated lazily).
    explicit Solver(int tableLog2 = 24);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    static bool Fits(const Shape& shape) { return shape.columns * (shape.height + 1) <= 64; }

    // nullopt when the deadline passed first. Preconditions: Fits(shape), no line on the board
    // (HasLine false for both players) and player 0 or 1; otherwise throws std::invalid_argument.
    std::optional<int> Solve(const Board& board, int player, Clock::time_point deadline = Clock::time_point::max());

    // The score of playing each column (nullopt for a full column), from the mover's view.
    std::optional<std::vector<std::optional<int>>> Analyze(const Board& board, int player,
                                                           Clock::time_point deadline = Clock::time_point::max());

    // The score and every column that keeps it, centre first.
    struct Best {
        int score = 0;
        std::vector<int> columns;
    };
    std::optional<Best> SolveBest(const Board& board, int player,
                                  Clock::time_point deadline = Clock::time_point::max());

    // Positions searched since construction or the last Reset.
    std::uint64_t Nodes() const;
    // Forgets every stored result (needed only to measure cold solving).
    void Reset();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::rules
