#pragma once

#include "backend/Lifetime.h"
#include "ui/IChallengeStarter.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace quadlo::backend {
class Friends;
class IFriendsApi;
class Profile;
struct Session;
namespace model {
struct FriendConnections;
}
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct AppFocus;
struct ModelChange;
struct PubSubEvent;
} // namespace quadlo::core
namespace quadlo::match {
class IServerClockOffset;
class WallClock;
} // namespace quadlo::match
namespace quadlo::wire {
struct FriendConnection;
struct FriendConnections;
} // namespace quadlo::wire

namespace quadlo::ui {

class IChallengeMatch;

// The player's challenges with friends: keeps the set of friends with a challenge open in
// either direction, sends the player's answers and turns the server's connection records into
// challenge toasts. Every call shows its effect at once; a call the server refuses asks for
// all connections again, so the screens do not keep showing what did not happen.
// Application-wide; main thread only.
class ChallengeController final : public IChallengeStarter {
public:
    // A challenge counts as open for this long after its last change (25 hours).
    static constexpr std::int64_t MaxAgeNanoseconds = 90'000'000'000'000;

    struct Services {
        core::SignalBus& bus;
        backend::IFriendsApi& api;
        IChallengeMatch& matchmaking;
        backend::Profile& profile;
        backend::Friends& friends;
        backend::model::FriendConnections& connections;
        const backend::Session& session;
        const match::WallClock& clock;
        const match::IServerClockOffset* offset; // null: the device's clock is the server's
    };

    explicit ChallengeController(Services services);
    ChallengeController(const ChallengeController&) = delete;
    ChallengeController& operator=(const ChallengeController&) = delete;
    ~ChallengeController() override;

    void SendChallenge(int stage, const std::string& friendId) override;
    // Takes back a challenge the friend answered late, or accepts the friend's late one.
    void ChallengeBack(const std::string& friendId);
    void ChallengeReject(const std::string& friendId);
    // Plays the challenge with the friend now: matchmaking starts.
    void ChallengePlay(const std::string& friendId);
    // No challenge with this player is open.
    bool CanChallenge(std::string_view id) const;
    // Asks for all connections (nothing when logged out).
    void RequestUpdate();

    void OnConnections(const wire::FriendConnections& list);
    void OnConnection(const wire::FriendConnection& connection);

private:
    void OnFocus(const core::AppFocus& focus);
    void OnModelChange(const core::ModelChange& change);
    void OnPubSubEvent(const core::PubSubEvent& event);
    // Hands the server's answer to OnConnection; a refusal is logged and repaired at once.
    template <class P>
    void Answered(P promise, const char* what, const std::string& friendId);

    Services _s;
    // Counts the player's answers to challenges: a list of connections asked for before the
    // latest answer is stale and would raise the answered toast again.
    int _answers = 0;
    // Challengers whose names the list of friends was asked for, before their toast shows.
    std::set<std::string> _nickAsked;
    backend::Lifetime _lifetime;
};

} // namespace quadlo::ui
