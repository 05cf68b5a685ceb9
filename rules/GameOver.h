#pragma once
// Judging a whole board: who has a line, whether it is full, and which line to show.

#include <string>
#include <string_view>
#include <vector>

#include "rules/Board.h"

namespace quadlo::rules {

// Steps from a line's first cube: Up (0,+1), Horizontal (+1,0), DiagonalUp (+1,+1),
// DiagonalDown (+1,-1); on a ring x is taken modulo the column count after each step.
enum class Direction { Up = 0, Horizontal = 1, DiagonalUp = 2, DiagonalDown = 3 };

// A line of one player's cubes; length 0 means no line.
struct Combo {
    int x = 0;
    int y = 0;
    int length = 0;
    Direction direction = Direction::Up;
    bool operator==(const Combo&) const = default;
};

struct GameOverInfo {
    int winner = -1; // 0 or 1; -1 when nobody has a line
    bool over = false;
    bool full = false;
    bool draw = false;
    Combo combo;
    bool operator==(const GameOverInfo&) const = default;
};

inline constexpr int WinLength = 4;

// Every maximal line of four or more of the player's cubes. A line never visits a column twice
// on a ring (so a line that is not Up is at most `columns` long; a whole ring row is reported
// once, from column 0). Sorted by direction, then origin y, then origin x.
std::vector<Combo> FindLines(const Board& board, int player);

// The outcome of the whole board, pre-placed cubes included. When both players have a line
// the one who completed a line first in move order wins. Of the winner's lines, those through
// the cube that completed its first line come first, then the longest, then FindLines order.
GameOverInfo JudgeGameOver(const Board& board);

// Whether the player has four in a line anywhere (no line search, no allocation).
bool HasLine(const Board& board, int player);

// Compact JSON: {"winner":..,"over":..,"full":..,"draw":..,"combo":{"origin":{"x":..,"y":..},
// "length":..,"direction":..}} followed by "error":"..." when `error` is not empty.
std::string GameOverJson(const GameOverInfo& info, std::string_view error = {});

} // namespace quadlo::rules
