#include "match/GameState.h"

#include "backend/IBackendApi.h"
#include "backend/OtherProfile.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Signals.h"
#include "engine/Time.h"
#include "match/DropController.h"
#include "match/Models.h"
#include "match/TurnController.h"

#include <algorithm>
#include <string>

namespace quadlo::match {

using core::ModelChange;
using LocalPlayerInfo = model::ServerGameInfo::LocalPlayerInfo;

namespace {

std::string OwnId()
{
    return core::LocalStoreController::UniqueUserId();
}

// The server only ever adds moves and ends a game, so a record of the same game with fewer
// turns, or not over where the stored one is, was overtaken by a later answer.
bool IsOlder(const wire::GameInfo& record, const wire::GameInfo& stored)
{
    return record.gameid == stored.gameid &&
        (record.moveCount < stored.moveCount || record.moves.size() < stored.moves.size() ||
         (stored.gameover.over && !record.gameover.over));
}

} // namespace

GameState::GameState(backend::IBackendApi& api, core::SignalBus& bus, TurnController& turns, DropController& drop,
                     backend::OtherProfile& otherProfile, model::ServerGameInfo& serverGame,
                     model::GameCubes& gameCubes, model::MatchMaking& matchMaking, const engine::Time& time)
    : _api(api), _bus(bus), _turns(turns), _drop(drop), _otherProfile(otherProfile), _serverGame(serverGame),
      _gameCubes(gameCubes), _matchMaking(matchMaking), _time(time)
{
    Fetch();
}

GameState::~GameState()
{
    StopFollowing();
}

double GameState::PollInterval(const wire::GameInfo& record)
{
    const std::int64_t seconds = record.moveTime / 1'000'000'000;
    return static_cast<double>(std::clamp<std::int64_t>(seconds - 1, static_cast<std::int64_t>(MinPollSeconds),
                                                        static_cast<std::int64_t>(MaxPollSeconds)));
}

void GameState::Fetch()
{
    _lastFetch = _time.Now();
    if (OwnId().empty())
        return; // no account yet (a first start's tutorial): there is no game of this player
    _fetching = true;
    _api.GetGame(OwnId()).Done(_lifetime.Guard([this](const wire::GameInfo& record) {
        Apply(record);
        _fetching = false;
    }),
                               _lifetime.Guard([this](const core::Error& error) {
                                   core::log::Error("GameState: fetching the game failed: " + error.message);
                                   _fetching = false;
                               }));
}

void GameState::SendGiveup()
{
    _api.Giveup(OwnId()).Done(_lifetime.Guard([this](const wire::GameInfo& record) { Apply(record); }),
                              [](const core::Error&) {});
}

void GameState::LeaveAndNextState()
{
    StopFollowing();
    _api.Leave(OwnId()).Done(_lifetime.Guard([this] { _bus.Fire(core::StateNext{}); }), [](const core::Error&) {});
}

void GameState::Tick(double)
{
    if (_polling && !_fetching && _time.Now() - _lastFetch > PollInterval(_serverGame.GameInfo))
        Fetch();
}

void GameState::OnMoveAdded(const core::MoveAdded& added)
{
    if (added.remote)
        return;
    _api.Move(OwnId(), added.move.column)
        .Done(_lifetime.Guard([this](const wire::GameInfo& record) { Apply(record); }),
              _lifetime.Guard([this](const core::Error&) {
                  // The board shows a cube the server may not have: take the server's record as it is.
                  _applyUnchanged = true;
                  Fetch();
              }));
}

void GameState::OnPubSubEvent(const core::PubSubEvent& event)
{
    if (event.kind == core::PubSubEventType::MoveMade)
        Fetch();
}

void GameState::OnPubSubOpened()
{
    // A move made while the channel was down was pushed to no socket: without this fetch it
    // would wait for the next poll.
    Fetch();
}

void GameState::FollowMatch()
{
    StopFollowing();
    _bus.Subscribe<core::MoveAdded>(this, &GameState::OnMoveAdded);
    _bus.Subscribe<core::PubSubEvent>(this, &GameState::OnPubSubEvent);
    _bus.Subscribe<core::PubSubOpened>(this, &GameState::OnPubSubOpened);
    _polling = true;
}

void GameState::StopFollowing()
{
    _bus.Unsubscribe<core::MoveAdded>(this, &GameState::OnMoveAdded);
    _bus.Unsubscribe<core::PubSubEvent>(this, &GameState::OnPubSubEvent);
    _bus.Unsubscribe<core::PubSubOpened>(this, &GameState::OnPubSubOpened);
    _polling = false;
}

void GameState::Apply(const wire::GameInfo& record)
{
    if (record.gameid != _serverGame.GameInfo.gameid)
        ApplyNewGame(record);
    else
        ApplySameGame(record);
}

void GameState::ApplyNewGame(const wire::GameInfo& record)
{
    if (record.gameid.empty()) {
        // No match: nothing to follow. The scene stays local play (the tutorial relies on it).
        _polling = false;
        return;
    }
    _serverGame.IsRemoteGame = true;
    const std::string own = OwnId();
    const std::string& opponent = record.player_a.id == own ? record.player_b.id : record.player_a.id;
    _serverGame.LocalPlayer = record.player_a.id == own ? LocalPlayerInfo::PlayerA
        : record.player_b.id == own                     ? LocalPlayerInfo::PlayerB
                                                        : LocalPlayerInfo::None;
    _serverGame.EnemyId = opponent;
    FollowMatch();
    _otherProfile.Fetch(opponent);

    Store(record);
    _gameCubes.Set(record.player_a.cubeid, record.player_b.cubeid);
    _matchMaking.CurrentStage = record.stageId;
    _bus.Fire(ModelChange(ModelChange::Kind::Stage));

    _turns.UpdateTimerFromRemote(record);
    _bus.Fire(ModelChange(ModelChange::Kind::ServerGameInfo));
    _bus.Fire(core::GameStart{});
}

void GameState::ApplySameGame(const wire::GameInfo& record)
{
    const wire::GameInfo& stored = _serverGame.GameInfo;
    if (IsOlder(record, stored))
        return;
    if (_applyUnchanged) {
        // The refused cube (and any outcome it made) goes whether or not the record changed.
        Store(record);
        _turns.UpdateTimerFromRemote(record);
        _drop.RebuildFromServer();
        _bus.Fire(ModelChange(ModelChange::Kind::ServerGameInfo));
    } else if (record.Diff(stored)) {
        Store(record);
        _turns.UpdateTimerFromRemote(record);
        _bus.Fire(ModelChange(ModelChange::Kind::ServerGameInfo));
    }
    if (record.gameover.over)
        _polling = false;
}

void GameState::Store(const wire::GameInfo& record)
{
    _serverGame.GameInfo = record;
    _applyUnchanged = false;
}

} // namespace quadlo::match
