#pragma once

#include "backend/Lifetime.h"
#include "core/Lifecycle.h"

#include <cstdint>

namespace quadlo::backend {
class IBackendApi;
class OtherProfile;
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct MoveAdded;
struct PubSubEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Time;
}
namespace quadlo::wire {
struct GameInfo;
}

namespace quadlo::match {

class DropController;
class TurnController;
namespace model {
struct GameCubes;
struct MatchMaking;
struct ServerGameInfo;
} // namespace model

// The GameState controller (not the GameState model nor the state enumeration): keeps the
// device's copy of the server's game record in ServerGameInfo. It fetches the record when the
// match scene starts, polls it while the match runs, fetches at once when the push channel
// reports a move or opens again after a drop, sends the local player's moves, and sends give-up and leave requests.
// Each applied record goes to TurnController (timers) and, through ModelChange ServerGameInfo, to the board and the
// outcome.
//
// A move the server refuses leaves the server's record as it was, so after a failed move the
// record is fetched at once and applied even when it equals the stored one: the board then
// drops the refused cube and the outcome follows the server. A record older than the stored
// one of the same game (an overlapping fetch answered late) is not applied.
//
// Match scene; main thread only. Answers arriving after the controller is gone are dropped.
class GameState : public core::ITickable {
public:
    static constexpr double MinPollSeconds = 2;
    static constexpr double MaxPollSeconds = 10;

    GameState(backend::IBackendApi& api, core::SignalBus& bus, TurnController& turns, DropController& drop,
              backend::OtherProfile& otherProfile, model::ServerGameInfo& serverGame, model::GameCubes& gameCubes,
              model::MatchMaking& matchMaking, const engine::Time& time);
    ~GameState() override;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Fetches the record now.
    void Fetch();
    // The local player gives up (the in-match menu's exit button); a failure is silent.
    void SendGiveup();
    // Leaves the finished match; StateNext follows once the server confirmed the leave.
    void LeaveAndNextState();

    // Polls when the interval since the last fetch has passed.
    void Tick(double deltaSeconds) override;

    bool IsPolling() const { return _polling; }
    bool IsFetching() const { return _fetching; }
    // Seconds between polls for `record`: its moveTime in whole seconds less one, within 2 to 10.
    static double PollInterval(const wire::GameInfo& record);

private:
    void OnMoveAdded(const core::MoveAdded& added);
    void OnPubSubEvent(const core::PubSubEvent& event);
    void OnPubSubOpened();
    void FollowMatch();
    void StopFollowing();
    void Apply(const wire::GameInfo& record);
    void ApplyNewGame(const wire::GameInfo& record);
    void ApplySameGame(const wire::GameInfo& record);
    void Store(const wire::GameInfo& record);

    backend::IBackendApi& _api;
    core::SignalBus& _bus;
    TurnController& _turns;
    DropController& _drop;
    backend::OtherProfile& _otherProfile;
    model::ServerGameInfo& _serverGame;
    model::GameCubes& _gameCubes;
    model::MatchMaking& _matchMaking;
    const engine::Time& _time;
    double _lastFetch = 0;
    bool _fetching = false;
    bool _polling = false;
    // A move was refused and the board may still show it: the next record is applied as is.
    bool _applyUnchanged = false;
    backend::Lifetime _lifetime;
};

} // namespace quadlo::match
