#pragma once
// One match as the server keeps it, and the turn arithmetic the client's turn timer follows:
// every turn lasts the move time; a turn that runs out passes to the other player without a
// move; `moveCount` counts the turns completed up to and including the last move.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Game.h"

namespace quadlo::server::game {

struct MatchMove {
    int player = 0;
    int column = 0;
    std::int64_t turn = 0; // the turn the move counted in
    std::int64_t time = 0; // server clock when it arrived
};

struct Match {
    std::string id;
    int stageId = 0;
    std::array<std::string, 2> players; // A (moves first), B
    std::array<int, 2> cubes{};
    int moveMs = 0;
    std::int64_t fee = 0;
    bool challenge = false;
    std::int64_t created = 0;
    std::int64_t startTime = 0;
    std::int64_t moveTime = 0; // 0 before the first move
    std::int64_t moveCount = 0;
    std::array<int, 2> timeouts{}; // turns in a row each player let run out, as of the last move
    wire::GameOverInfo gameover;
    std::int64_t ended = 0;
    std::vector<MatchMove> moves;

    bool Over() const { return gameover.over; }
    // 0 for A, 1 for B, -1 for someone else.
    int PlayerOf(const std::string& userId) const;
    std::int64_t TurnNs() const { return static_cast<std::int64_t>(moveMs) * 1'000'000; }
    // Where the running turn count starts: the last move, or the start before the first move.
    std::int64_t Base() const { return moveCount > 0 ? moveTime : startTime; }
    // Turns run out after Base() by time t (the client's "while now > end of turn: next turn").
    std::int64_t TurnsRunOut(std::int64_t t) const;
    std::int64_t TurnAt(std::int64_t t) const { return moveCount + TurnsRunOut(t); }
    // When turn `turn` (>= moveCount) began.
    std::int64_t TurnStart(std::int64_t turn) const { return Base() + (turn - moveCount) * TurnNs(); }
    int CubesOf(int player) const;

    wire::GameInfo Record() const;
};

// The turn in which a move of `player` arriving at `t` counts, or none when it is not that
// player's turn. A move up to `grace` after its turn ended still counts in that turn; one up to
// `grace` before the match begins counts in the first turn (no turn of the opponent runs then).
// A move before its own turn began is refused: it never ends the opponent's turn.
std::optional<std::int64_t> TurnForMove(const Match& match, int player, std::int64_t t, std::int64_t grace);

// The player who let `limit` of their turns in a row run out, once that is decided at `t`
// (time-outs are decided only after the grace has passed).
std::optional<int> TimeoutLoser(const Match& match, std::int64_t t, std::int64_t grace, int limit);

// When TimeoutLoser first gives a player if nobody moves from now on.
std::int64_t NextTimeoutDecision(const Match& match, std::int64_t grace, int limit);

// Counts `turn` as the move of its player: the turns skipped before it ran out.
void ApplyTurn(Match& match, int player, int column, std::int64_t turn, std::int64_t t);

} // namespace quadlo::server::game
