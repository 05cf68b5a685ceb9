#pragma once
// The field: cubes of two players stacked in columns, optionally on a closed ring.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadlo::rules {

inline constexpr int MaxColumns = 16;
inline constexpr int MaxHeight = 15;
inline constexpr int PlayerA = 0;
inline constexpr int PlayerB = 1;

struct Move {
    int player = 0;
    int column = 0;
    bool operator==(const Move&) const = default;
};

// Columns and height of a field; a ring makes the last column a neighbour of the first.
struct Shape {
    int columns = 7;
    int height = 6;
    bool ring = false;

    bool IsValid() const { return columns >= 1 && columns <= MaxColumns && height >= 1 && height <= MaxHeight; }
    int Cells() const { return columns * height; }
    bool operator==(const Shape&) const = default;
};

// Why a move was refused.
enum class PlayError { None = 0, BadPlayer = 1, NoColumn = 2, ColumnFull = 3, BadShape = 4, BadFieldState = 5 };
const char* Describe(PlayError error);

struct BoardResult;

// Cube layout: bit x * (height + 1) + y of a player's set is the cell of column x, height y;
// the extra bit on top of each column stays clear. Cheap to copy (no heap but the move list).
class Board {
public:
    using Words = std::array<std::uint64_t, 4>;

    // Throws std::invalid_argument when the shape is out of range.
    explicit Board(Shape shape);

    // Plays the moves in order, each by its own player; players need not alternate.
    static BoardResult FromMoves(Shape shape, std::span<const Move> moves);

    const Shape& GetShape() const { return _shape; }
    int Columns() const { return _shape.columns; }
    int Height() const { return _shape.height; }
    bool Ring() const { return _shape.ring; }

    // The height a cube dropped into `column` comes to rest at; -1 when full, -2 when missing.
    int LandingHeight(int column) const;
    bool CanPlay(int column) const { return LandingHeight(column) >= 0; }
    std::vector<int> LegalColumns() const;

    // Drops a cube; a refused move leaves the board as it was.
    PlayError Play(Move move);

    // 0 or 1 for a cube of that player, -1 for an empty cell or a cell outside the field.
    int At(int column, int y) const;
    // Cubes in an existing column (0 <= column < Columns()).
    int ColumnHeight(int column) const { return _heights[column]; }
    int CubeCount() const { return static_cast<int>(_moves.size()); }
    bool IsFull() const { return CubeCount() == _shape.Cells(); }
    const std::vector<Move>& Moves() const { return _moves; }

    // The cubes of player 0 or 1 in the bit layout above.
    const Words& Cubes(int player) const { return _cubes[player]; }
    int BitIndex(int column, int y) const { return column * (_shape.height + 1) + y; }

private:
    Shape _shape;
    std::array<Words, 2> _cubes{};
    std::array<std::uint8_t, MaxColumns> _heights{};
    std::vector<Move> _moves;
};

// A board built from a move list, or why it could not be: the first bad move and its index.
struct BoardResult {
    std::optional<Board> board;
    PlayError error = PlayError::None;
    int moveIndex = -1;
    std::string message; // empty when the board was built

    explicit operator bool() const { return board.has_value(); }
};

} // namespace quadlo::rules
