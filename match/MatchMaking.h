#pragma once

namespace quadlo::engine {
class Time;
}

namespace quadlo::match {

// The matchmaking controller (not the MatchMaking model): runs while the application is in its
// matchmaking state. Asking the server for an opponent or for a challenge's match, polling
// every 2 seconds until a game is named, fetching that game and the opponent's profile come
// with the server client; for now it keeps whether matching runs and since when.
// Application-wide; main thread only.
class MatchMaking {
public:
    explicit MatchMaking(const engine::Time& time) : _time(time) {}

    void StartMatching();
    // Ends matching; answers that arrive afterwards are ignored.
    void EndMatchMaking();

    bool IsActive() const { return _active; }
    // Frame-clock seconds at which the current (or last) matching started.
    double TimeStart() const { return _timeStart; }

private:
    const engine::Time& _time;
    double _timeStart = 0;
    bool _active = false;
};

} // namespace quadlo::match
