#pragma once
// Move-to-push latency under an open-loop load: moves are sent at a fixed rate, each at its own
// scheduled time whatever the answers to earlier ones did, and a move's latency runs from its
// scheduled time (not from when it could be sent) to the opponent's socket receiving MoveMade, so a
// stalled server shows in the figures instead of slowing the load down (no coordinated omission).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quadlo::bench {

// The move time the server under this load gives every stage. Registering and pairing the
// players and opening their sockets comes before the first move and takes from seconds to tens of
// seconds (PostgreSQL on a loaded machine); with a stage's own turns (20 s) the first turn of the
// matches paired first had run out by then, and their first moves were refused as late.
inline constexpr const char* MoveLoadTurnMs = "3600000";

struct MoveLoad {
    int matches = 1000;
    double rate = 2000; // moves a second, over all matches
    int senders = 32; // threads sending moves, each on a connection of its own
    // Called just before the first move is due and once the last push had time to arrive, so a
    // caller can measure the moves alone (registrations, pairing and sockets come before).
    std::function<void()> started;
    std::function<void()> finished;
};

struct MoveFigures {
    std::vector<double> latencies; // ms, sorted
    double seconds = 0; // from the first move's time to the last one sent
    int refused = 0;
    std::map<int, int> refusedBy; // HTTP status (0: no answer) -> refused moves
    std::map<int, std::string> refusalBody; // HTTP status -> the body of its first refusal
    int lost = 0; // pushes that never arrived
    long long late = 0; // moves sent over 1 ms after their time (the load generator fell behind)
    // From the first pairing to the first move's time: how much of its first turn the oldest match
    // had used up before its first move was due.
    double firstTurnSpent = 0;

    double At(double quantile) const;
    double Rate() const { return seconds > 0 ? latencies.size() / seconds : 0; }
};

// Registers two players a match on the server at `port` (a server that runs no bots and gives
// turns of MoveLoadTurnMs), pairs them, opens every player's push socket there and plays 10 moves
// a match; throws when a pair does not meet.
MoveFigures OpenLoopMoves(std::uint16_t port, const MoveLoad& load);

} // namespace quadlo::bench
