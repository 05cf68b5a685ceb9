/*
 * Keeps a field as three records that must agree: a bit set for each player, the number of cubes
 * in each column and the list of moves. Play is the one place here that changes them, and it does
 * so after its checks have passed. FromMoves replays a list through Play and reports failure in
 * its result, while the constructor throws.
 */
#include "rules/Board.h"

#include <stdexcept>

#include <fmt/format.h>

namespace quadlo::rules {

const char* Describe(PlayError error)
{
    switch (error) {
    case PlayError::None: return "ok";
    case PlayError::BadPlayer: return "the player is not 0 or 1";
    case PlayError::NoColumn: return "the column does not exist";
    case PlayError::ColumnFull: return "the column is full";
    case PlayError::BadShape: return "the field size is out of range";
    case PlayError::BadFieldState: return "the field state is not valid";
    }
    return "unknown error";
}

Board::Board(Shape shape) : _shape(shape)
{
    if (!shape.IsValid()) {
        throw std::invalid_argument(fmt::format("field of {} x {} is outside 1..{} x 1..{}", shape.columns,
                                                shape.height, MaxColumns, MaxHeight));
    }
}

// The shape is tested before a Board exists, since the constructor would throw. The first refused
// move ends the replay; the half-filled board is dropped and moveIndex counts from 0.
BoardResult Board::FromMoves(Shape shape, std::span<const Move> moves)
{
    BoardResult result;
    if (!shape.IsValid()) {
        result.error = PlayError::BadShape;
        result.message = fmt::format("field of {} x {} is outside 1..{} x 1..{}", shape.columns, shape.height,
                                     MaxColumns, MaxHeight);
        return result;
    }
    Board board(shape);
    board._moves.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const PlayError error = board.Play(moves[i]);
        if (error != PlayError::None) {
            result.error = error;
            result.moveIndex = static_cast<int>(i);
            result.message =
                fmt::format("move {} (player {}, column {}): {}", i, moves[i].player, moves[i].column, Describe(error));
            return result;
        }
    }
    result.board = std::move(board);
    return result;
}

int Board::LandingHeight(int column) const
{
    // The range test must come before _heights is read with the column.
    if (column < 0 || column >= _shape.columns)
        return -2;
    const int h = _heights[column];
    return h < _shape.height ? h : -1;
}

std::vector<int> Board::LegalColumns() const
{
    std::vector<int> columns;
    for (int x = 0; x < _shape.columns; ++x) {
        if (_heights[x] < _shape.height)
            columns.push_back(x);
    }
    return columns;
}

PlayError Board::Play(Move move)
{
    // The player later indexes _cubes, so it is checked first; a move with both a bad player and a
    // bad column reports BadPlayer.
    if (move.player != PlayerA && move.player != PlayerB)
        return PlayError::BadPlayer;
    const int y = LandingHeight(move.column);
    if (y == -2)
        return PlayError::NoColumn;
    if (y < 0)
        return PlayError::ColumnFull;
    // At height 6, column 3 and y 2 give 3 * 7 + 2 = 23, in word 0. The largest field ends at 15 *
    // 16 + 14 = 254, bit 62 of word 3, so four words suffice.
    const int bit = BitIndex(move.column, y);
    _cubes[move.player][bit / 64] |= std::uint64_t{1} << (bit % 64);
    ++_heights[move.column];
    _moves.push_back(move);
    return PlayError::None;
}

int Board::At(int column, int y) const
{
    if (column < 0 || column >= _shape.columns || y < 0 || y >= _heights[column])
        return -1;
    // Below the column height every cell holds a cube, so a clear bit for PlayerB means PlayerA.
    const int bit = BitIndex(column, y);
    return ((_cubes[PlayerB][bit / 64] >> (bit % 64)) & 1) ? PlayerB : PlayerA;
}

} // namespace quadlo::rules
