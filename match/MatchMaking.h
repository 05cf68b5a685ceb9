#pragma once

#include "backend/Lifetime.h"
#include "engine/TaskScheduler.h"

#include <cstdint>

namespace quadlo::backend {
class IBackendApi;
class IFriendsApi;
class OtherProfile;
} // namespace quadlo::backend
namespace quadlo::core {
class FrameTaskRunner;
class SignalBus;
} // namespace quadlo::core
namespace quadlo::engine {
class Task;
class Time;
} // namespace quadlo::engine
namespace quadlo::wire {
struct GameInfo;
struct MatchingResponse;
} // namespace quadlo::wire

namespace quadlo::match {

namespace model {
struct MatchMaking;
struct MatchMakingResult;
} // namespace model

// The matchmaking controller (not the MatchMaking model): while the application is in its
// matchmaking state it asks the server for an opponent on the chosen stage, or for the match
// of a challenge, every 2 seconds until a game is named; then it fetches that game once, keeps
// its fee and start time in MatchMakingResult and asks for the opponent's profile, whose
// arrival lets the matchmaking screen move on. A failed stage request ends matchmaking
// (StateCommand ExitMatchmaking); a failed challenge request is retried by the poll.
// Answers that arrive after matching ended, or that belong to an earlier matching, are ignored.
// Application-wide; main thread only.
class MatchMaking {
public:
    static constexpr double PollIntervalSeconds = 2;

    MatchMaking(backend::IBackendApi& api, backend::IFriendsApi& friendsApi, core::SignalBus& bus,
                core::FrameTaskRunner& tasks, const engine::Time& time, model::MatchMaking& model,
                model::MatchMakingResult& result, backend::OtherProfile& otherProfile);
    MatchMaking(const MatchMaking&) = delete;
    MatchMaking& operator=(const MatchMaking&) = delete;
    ~MatchMaking();

    // Called when the matchmaking state is entered: sends the first request at once.
    void StartMatching();
    // Called when the state is left: stops the poll; answers still in flight are ignored.
    void EndMatchMaking();

    bool IsActive() const { return _active; }
    // Frame-clock seconds at which the current (or last) matching started.
    double TimeStart() const { return _timeStart; }
    bool IsPolling() const;

private:
    void SendRequest();
    void RequestStage();
    void RequestChallenge();
    void OnMatching(const wire::MatchingResponse& response);
    void StartPoll();
    void StopPoll();
    engine::Task Poll();
    void FetchGame();
    void OnGame(const wire::GameInfo& game);
    // Wraps an answer handler so that it runs only for the matching that sent the request.
    template <class F>
    auto ForThisMatching(F handler);

    backend::IBackendApi& _api;
    backend::IFriendsApi& _friendsApi;
    core::SignalBus& _bus;
    core::FrameTaskRunner& _tasks;
    const engine::Time& _time;
    model::MatchMaking& _model;
    model::MatchMakingResult& _result;
    backend::OtherProfile& _otherProfile;
    double _timeStart = 0;
    engine::TaskHandle _co;
    bool _active = false;
    std::uint64_t _matching = 0; // counts matchings, so that late answers find their own
    backend::Lifetime _lifetime;
};

} // namespace quadlo::match
