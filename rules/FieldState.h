#pragma once
// The JSON form of a field and its moves that the C entry points receive.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Board.h"

namespace quadlo::rules {

// {"field":{"height":6,"width":7,"wrap":false},"moves":[{"player":0,"column":3},...]}
struct FieldState {
    Shape shape;
    std::vector<Move> moves;
    bool operator==(const FieldState&) const = default;
};

struct FieldStateResult {
    std::optional<FieldState> state;
    std::string error; // empty on success
    explicit operator bool() const { return state.has_value(); }
};

inline constexpr std::size_t MaxFieldStateBytes = 1 << 20;
inline constexpr int MaxJsonDepth = 64;

// Any JSON text is accepted as input; keys may come in any order, unknown keys are skipped,
// `wrap` defaults to false and `moves` to empty. Fails with a message for malformed JSON,
// texts over MaxFieldStateBytes, nesting over MaxJsonDepth, duplicate or mistyped keys,
// shapes out of range and players other than 0 or 1. Whether the moves fit the field is left
// to Board::FromMoves.
FieldStateResult ParseFieldState(std::string_view json);

// Parses and builds the board; the error names the first bad move.
BoardResult BoardFromFieldState(std::string_view json);

// The compact form above, keys in that order.
std::string FieldStateJson(const FieldState& state);

} // namespace quadlo::rules
