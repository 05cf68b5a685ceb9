#pragma once

#include "core/Lifecycle.h"
#include "core/Signals.h"
#include "match/Models.h"

#include <cstdint>

namespace quadlo::match {

class IServerClockOffset;
class WallClock;

// Counts turns, runs the per-move timers and the warm-up before the start, and decides whether
// the local player may move. Every turn lasts player A's per-move time, for both players; a
// turn that runs out passes on without a move until the next record corrects the count.
// Without any record (local play, the tutorial) there is no timer and every turn is local.
// Match scene; main thread only.
class TurnController : public core::ITickable {
public:
    // A record's per-move time below this is bad data: the last good one stays.
    static constexpr std::int32_t MinMoveTimeMs = 100;

    // `offset` may be null: timers then take the server's clock for the device's.
    TurnController(core::SignalBus& bus, model::GameTurn& gameTurn, const model::ServerGameInfo& serverGame,
                   const WallClock& clock, const IServerClockOffset* offset);
    ~TurnController() override;
    TurnController(const TurnController&) = delete;
    TurnController& operator=(const TurnController&) = delete;

    // The clock of turn timers and countdowns: the wall clock in seconds.
    double GetTime() const;
    static double GetTimeFrom(std::int64_t nanoseconds);

    // Takes the timers and the turn count from an applied game record. A per-move time below
    // MinMoveTimeMs is logged and ignored: the turns keep the last good one (none before any,
    // so no timer runs).
    void UpdateTimerFromRemote(const wire::GameInfo& record);

    // Ends the warm-up and passes turns that ran out.
    void Tick(double deltaSeconds) override;

private:
    void OnMoveAdded(const core::MoveAdded& added);
    void AdvanceTurns(std::int64_t count);
    void UpdateWhoseTurn();
    double ServerToLocal(std::int64_t nanoseconds) const;
    double MoveSeconds() const { return _moveTimeMs / 1000.0; }

    core::SignalBus& _bus;
    model::GameTurn& _gameTurn;
    const model::ServerGameInfo& _serverGame;
    const WallClock& _clock;
    const IServerClockOffset* _offset;
    std::int32_t _moveTimeMs = 0; // player A's time for one move
    bool _hasRecord = false;
};

} // namespace quadlo::match
