/*
 * Works out whose turn it is from the clock alone. Nothing is stored when a turn runs out: the
 * functions derive the passed turns from Base() and the move time, and ApplyTurn writes them into
 * the counters when a move arrives. Even turns belong to player 0, odd ones to player 1.
 */
#include "server/game/Match.h"

#include <algorithm>

namespace quadlo::server::game {

int Match::PlayerOf(const std::string& userId) const
{
    if (players[0] == userId)
        return 0;
    if (players[1] == userId)
        return 1;
    return -1;
}

std::int64_t Match::TurnsRunOut(std::int64_t t) const
{
    auto elapsed = t - Base();
    if (elapsed <= 0 || TurnNs() <= 0)
        return 0;
    // The exact end still belongs to the turn. With turns of 10, elapsed 10 gives 0, 11 gives 1
    // and 20 still gives 1.
    return (elapsed - 1) / TurnNs();
}

int Match::CubesOf(int player) const
{
    return static_cast<int>(
        std::count_if(moves.begin(), moves.end(), [&](const MatchMove& m) { return m.player == player; }));
}

wire::GameInfo Match::Record() const
{
    wire::GameInfo record;
    record.gameid = id;
    record.player_a = {players[0], moveMs, cubes[0]};
    record.player_b = {players[1], moveMs, cubes[1]};
    record.gameover = gameover;
    record.moveCount = static_cast<std::int32_t>(moveCount);
    record.moveTime = moveTime;
    record.startTime = startTime;
    record.stageId = stageId;
    record.moves.reserve(moves.size());
    for (const auto& move : moves)
        record.moves.push_back({move.player, move.column});
    record.fee = fee;
    return record;
}

std::optional<std::int64_t> TurnForMove(const Match& match, int player, std::int64_t t, std::int64_t grace)
{
    if (match.Over() || player < 0 || t < match.startTime - grace)
        return std::nullopt;
    auto owns = [&](std::int64_t turn) { return turn >= match.moveCount && turn % 2 == player; };
    if (auto now = match.TurnAt(t); owns(now))
        return now;
    // Late within the grace: the turn that ended just now is still the mover's. A move is never
    // counted early in a coming turn, as that would end the opponent's running turn.
    if (auto late = match.TurnAt(t - grace); owns(late))
        return late;
    return std::nullopt;
}

std::optional<int> TimeoutLoser(const Match& match, std::int64_t t, std::int64_t grace, int limit)
{
    if (match.Over())
        return std::nullopt;
    // Within 2 * limit turns each player has had `limit` of them, so the cap bounds the loop
    // without changing the answer.
    auto decided = std::min<std::int64_t>(match.TurnsRunOut(t - grace), 2 * limit);
    auto counts = match.timeouts;
    for (std::int64_t turn = match.moveCount; turn < match.moveCount + decided; ++turn) {
        int player = static_cast<int>(turn % 2);
        if (++counts[player] >= limit)
            return player;
    }
    return std::nullopt;
}

std::int64_t NextTimeoutDecision(const Match& match, std::int64_t grace, int limit)
{
    auto counts = match.timeouts;
    for (std::int64_t turn = match.moveCount;; ++turn) {
        int player = static_cast<int>(turn % 2);
        // The extra 1 is needed because a turn has run out only past its end; without it
        // TimeoutLoser would find nothing yet at this time.
        if (++counts[player] >= limit)
            return match.TurnStart(turn) + match.TurnNs() + grace + 1;
    }
}

void ApplyTurn(Match& match, int player, int column, std::int64_t turn, std::int64_t t)
{
    // With moveCount 4 and a move in turn 6, turn 4 is charged to player 0 and turn 5 to player 1.
    // Player 0 moved, so their count then returns to 0.
    for (auto skipped = match.moveCount; skipped < turn; ++skipped)
        ++match.timeouts[skipped % 2];
    match.timeouts[player] = 0;
    match.moves.push_back({player, column, turn, t});
    match.moveCount = turn + 1;
    match.moveTime = t;
}

} // namespace quadlo::server::game
