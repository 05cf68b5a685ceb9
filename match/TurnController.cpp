/*
 * Keeps the turn model in step with server records, moves and the clock. UpdateTimerFromRemote
 * rebuilds the times and the count from a record; between records, Tick passes turns that ran out
 * and OnMoveAdded passes one for a local move, both through AdvanceTurns. The owner of the turn is
 * worked out again after each change of the count and before the GameTurn change is fired, so
 * listeners read a matching model.
 */
#include "match/TurnController.h"

#include "core/Log.h"
#include "match/IServerClockOffset.h"
#include "match/WallClock.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quadlo::match {

using core::ModelChange;
using LocalPlayerInfo = model::ServerGameInfo::LocalPlayerInfo;

TurnController::TurnController(core::SignalBus& bus, model::GameTurn& gameTurn, const model::ServerGameInfo& serverGame,
                               const WallClock& clock, const IServerClockOffset* offset)
    : _bus(bus), _gameTurn(gameTurn), _serverGame(serverGame), _clock(clock), _offset(offset)
{
    // The other values stay from the last match until the first record replaces them.
    _gameTurn.IsLocalPlayerTurn = true;
    _bus.Subscribe<core::MoveAdded>(this, &TurnController::OnMoveAdded);
}

TurnController::~TurnController()
{
    _bus.UnsubscribeAll(this);
}

double TurnController::GetTime() const
{
    return _clock.Seconds();
}

double TurnController::GetTimeFrom(std::int64_t nanoseconds)
{
    return WallClock::SecondsFrom(nanoseconds);
}

double TurnController::ServerToLocal(std::int64_t nanoseconds) const
{
    // An offset of 2 turns the server's second 100 into 98 here; without an offset source it stays
    // 100.
    return GetTimeFrom(nanoseconds) - (_offset ? _offset->OffsetToServer() : 0.0);
}

void TurnController::UpdateTimerFromRemote(const wire::GameInfo& record)
{
    _hasRecord = true;
    _gameTurn.StartTime = ServerToLocal(record.startTime);
    // The start instant itself still counts as warm-up; Tick ends it with the same strict
    // comparison.
    _gameTurn.WarmUp = !(GetTime() > _gameTurn.StartTime);
    // Must come before MoveEndTime is computed, because MoveSeconds reads _moveTimeMs.
    if (record.player_a.time >= MinMoveTimeMs) {
        _moveTimeMs = record.player_a.time;
    } else {
        core::log::Warning("TurnController: ignoring the per-move time " + std::to_string(record.player_a.time) +
                           " ms of game " + record.gameid + ", keeping " + std::to_string(_moveTimeMs) + " ms");
    }
    // With no move made yet, the first turn is timed from the start of the game.
    _gameTurn.MoveTime = record.moveCount > 0 ? ServerToLocal(record.moveTime) : _gameTurn.StartTime;
    _gameTurn.MoveEndTime = _gameTurn.MoveTime + MoveSeconds();
    _gameTurn.CurrentTurn = record.moveCount;
    UpdateWhoseTurn();
    _bus.Fire(ModelChange(ModelChange::Kind::GameTurn));
}

void TurnController::Tick(double)
{
    if (!_hasRecord)
        return;
    const double now = GetTime();
    if (_gameTurn.WarmUp && now > _gameTurn.StartTime) {
        _gameTurn.WarmUp = false;
        _bus.Fire(ModelChange(ModelChange::Kind::GameTurn));
    }
    // A record without a per-move time has no timer; turns then pass only with moves.
    if (_moveTimeMs <= 0 || !(now > _gameTurn.MoveEndTime))
        return;
    // Counted at once rather than turn by turn, so a long absence costs no more than a frame.
    const double behind = now - _gameTurn.MoveEndTime;
    // Rounded up so that the current turn ends no earlier than now. With 10 s turns, an end at 100
    // and now at 125, 2.5 becomes 3: the turn runs from 120 to 130.
    AdvanceTurns(std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(behind / MoveSeconds()))));
    _bus.Fire(ModelChange(ModelChange::Kind::GameTurn));
}

void TurnController::OnMoveAdded(const core::MoveAdded& added)
{
    if (added.remote)
        return; // the next record counts the server's moves
    AdvanceTurns(1);
    _bus.Fire(ModelChange(ModelChange::Kind::GameTurn));
}

void TurnController::AdvanceTurns(std::int64_t count)
{
    // Turns are laid end to end from the old MoveEndTime, not from now. While no per-move time is
    // known, MoveSeconds is 0, so the times stay put and only the count grows.
    _gameTurn.MoveEndTime += static_cast<double>(count) * MoveSeconds();
    _gameTurn.MoveTime = _gameTurn.MoveEndTime - MoveSeconds();
    _gameTurn.CurrentTurn += count;
    UpdateWhoseTurn();
}

void TurnController::UpdateWhoseTurn()
{
    if (!_serverGame.IsRemoteGame) {
        _gameTurn.IsLocalPlayerTurn = true;
        return;
    }
    // Player A owns the even counts and so has the first turn, at 0; B follows at 1.
    const bool even = _gameTurn.CurrentTurn % 2 == 0;
    switch (_serverGame.LocalPlayer) {
    case LocalPlayerInfo::PlayerA: _gameTurn.IsLocalPlayerTurn = even; break;
    case LocalPlayerInfo::PlayerB: _gameTurn.IsLocalPlayerTurn = !even; break;
    case LocalPlayerInfo::None: _gameTurn.IsLocalPlayerTurn = false; break;
    }
}

} // namespace quadlo::match
