/*
 * Runs a loop of request, answer and wait until the server names a game. StartMatching sends the
 * first request, an empty game id starts the poll, and the poll repeats the request. A named game
 * stops the poll and leads through FetchGame to OnGame, which fills the shared result. Handlers
 * that act on an answer are wrapped by ForThisMatching, which ties them to the current matching.
 */
#include "match/MatchMaking.h"

#include "backend/IBackendApi.h"
#include "backend/IFriendsApi.h"
#include "backend/OtherProfile.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Signals.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "match/Models.h"

#include <cmath>
#include <string>

namespace quadlo::match {

MatchMaking::MatchMaking(backend::IBackendApi& api, backend::IFriendsApi& friendsApi, core::SignalBus& bus,
                         core::FrameTaskRunner& tasks, const engine::Time& time, model::MatchMaking& model,
                         model::MatchMakingResult& result, backend::OtherProfile& otherProfile)
    : _api(api), _friendsApi(friendsApi), _bus(bus), _tasks(tasks), _time(time), _model(model), _result(result),
      _otherProfile(otherProfile)
{}

MatchMaking::~MatchMaking()
{
    StopPoll();
}

template <class F>
auto MatchMaking::ForThisMatching(F handler)
{
    // The number is copied when the request is sent. If matching 1 ends and matching 2 starts,
    // _active is true again, so only the comparison of 1 with 2 rejects the late answer.
    return _lifetime.Guard([this, matching = _matching, handler = std::move(handler)](const auto&... answer) mutable {
        if (_active && matching == _matching)
            handler(answer...);
    });
}

void MatchMaking::StartMatching()
{
    StopPoll();
    // Must come before SendRequest, whose handlers capture the number.
    ++_matching;
    _timeStart = _time.Now();
    _active = true;
    SendRequest();
}

void MatchMaking::EndMatchMaking()
{
    StopPoll();
    _active = false;
}

bool MatchMaking::IsPolling() const
{
    return _tasks.IsRunning(_co);
}

void MatchMaking::SendRequest()
{
    if (_model.FriendChallenge)
        RequestChallenge();
    else
        RequestStage();
}

void MatchMaking::RequestStage()
{
    // Whole seconds waited so far, rounded down: 4.9 is sent as 4.
    const int duration = static_cast<int>(std::trunc(_time.Now() - _timeStart));
    _api.Match(core::LocalStoreController::UniqueUserId(), _model.CurrentStage, duration)
        .Done(ForThisMatching([this](const wire::MatchingResponse& response) { OnMatching(response); }),
              ForThisMatching(
                  [this](const core::Error&) { _bus.Fire(core::StateCommand(core::StateCmd::ExitMatchmaking)); }));
}

void MatchMaking::RequestChallenge()
{
    _friendsApi.ChallengeMatch(_model.FriendId)
        .Done(ForThisMatching([this](const wire::MatchingResponse& response) { OnMatching(response); }),
              ForThisMatching([this](const core::Error&) { StartPoll(); }));
}

void MatchMaking::OnMatching(const wire::MatchingResponse& response)
{
    if (response.gameid.empty()) {
        StartPoll();
        return;
    }
    StopPoll();
    FetchGame();
}

void MatchMaking::StartPoll()
{
    // Each empty answer to a polled request comes back here; without this check it would start a
    // second loop and lose the handle of the first.
    if (IsPolling())
        return;
    _co = _tasks.Start([this] { return Poll(); }, "matchmaking poll");
}

void MatchMaking::StopPoll()
{
    _tasks.SafeStop(_co);
}

engine::Task MatchMaking::Poll()
{
    for (;;) {
        // The wait comes first because the poll starts after a request was just answered.
        co_await engine::WaitSeconds(PollIntervalSeconds);
        SendRequest();
    }
}

void MatchMaking::FetchGame()
{
    _api.GetGame(core::LocalStoreController::UniqueUserId())
        .Done(ForThisMatching([this](const wire::GameInfo& game) { OnGame(game); }), [](const core::Error&) {});
}

void MatchMaking::OnGame(const wire::GameInfo& game)
{
    // Stored before the profile is requested, since its arrival lets the screen move on.
    _result.Fee = game.fee;
    _result.StartTime = game.startTime;
    const bool ownIsA = game.player_a.id == core::LocalStoreController::UniqueUserId();
    _otherProfile.Fetch(ownIsA ? game.player_b.id : game.player_a.id);
}

} // namespace quadlo::match
