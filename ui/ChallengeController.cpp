/*
 * Keeps the set of open challenges in step with the server and raises the toasts about them. The
 * player's actions change the set and fire their signals without waiting for the reply; replies,
 * focus, friend list changes and push notices then lead to OnConnection, directly or through
 * RequestUpdate, and it decides from each record whether the challenge is open and whether a toast
 * is due. The answer counter guards against lists overtaken by the player's own answers.
 */
#include "ui/ChallengeController.h"

#include "backend/Friends.h"
#include "backend/IFriendsApi.h"
#include "backend/Models.h"
#include "backend/Profile.h"
#include "backend/Session.h"
#include "core/AppStates.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/IChallengeMatch.h"
#include "ui/ServerTime.h"

namespace quadlo::ui {

ChallengeController::ChallengeController(Services services) : _s(services)
{
    _s.bus.Subscribe<core::AppFocus>(this, &ChallengeController::OnFocus);
    _s.bus.Subscribe<core::ModelChange>(this, &ChallengeController::OnModelChange);
    _s.bus.Subscribe<core::PubSubEvent>(this, &ChallengeController::OnPubSubEvent);
}

// The bus holds handlers bound to this object, so they have to go before it does.
ChallengeController::~ChallengeController()
{
    _s.bus.UnsubscribeAll(this);
}

template <class P>
void ChallengeController::Answered(P promise, const char* what, const std::string& friendId)
{
    promise.Done(_lifetime.Guard([this](const wire::FriendConnection& c) { OnConnection(c); }),
                 _lifetime.Guard([this, what, friendId](const core::Error& error) {
                     // What the screens already show did not happen: ask what stands.
                     core::log::Warning(std::string("challenge: ") + what + " with " + friendId +
                                        " failed: " + error.message);
                     RequestUpdate();
                 }));
}

void ChallengeController::SendChallenge(int stage, const std::string& friendId)
{
    Answered(_s.api.ChallengeNew(friendId, stage), "sending", friendId);
    _s.connections.OpenChallenges.insert(friendId);
    _s.bus.Fire(core::ModelChange(core::ModelChange::Kind::Challenges));
    _s.bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::CloseStageSelection));
    _s.bus.Fire(core::UIChallengeEvent::CreateSent());
}

void ChallengeController::ChallengeBack(const std::string& friendId)
{
    // Counted before the request goes out, so that a list already on its way is recognised as
    // stale when it arrives.
    ++_answers;
    Answered(_s.api.ChallengeUpdate(friendId), "challenging back", friendId);
    _s.connections.OpenChallenges.insert(friendId);
    _s.bus.Fire(core::ModelChange(core::ModelChange::Kind::Challenges));
    _s.bus.Fire(core::UIChallengeEvent::CreateSent());
}

void ChallengeController::ChallengeReject(const std::string& friendId)
{
    ++_answers;
    Answered(_s.api.ChallengeReject(friendId), "rejecting", friendId);
    _s.connections.OpenChallenges.erase(friendId);
    _s.bus.Fire(core::ModelChange(core::ModelChange::Kind::Challenges));
}

void ChallengeController::ChallengePlay(const std::string& friendId)
{
    ++_answers;
    Answered(_s.api.ChallengeUpdate(friendId), "playing", friendId);
    // The friend is set before the command, so that the matchmaking it starts can find the
    // challenge.
    _s.matchmaking.SetMatchChallenge(friendId);
    _s.bus.Fire(core::StateCommand(core::StateCmd::StartMatchmaking));
}

bool ChallengeController::CanChallenge(std::string_view id) const
{
    return _s.connections.OpenChallenges.find(std::string(id)) == _s.connections.OpenChallenges.end();
}

void ChallengeController::RequestUpdate()
{
    if (!_s.session.IsLoggedIn)
        return;
    // The count is captured by value when asking: asked at 2 and answered when _answers is 3, the
    // list is dropped and a new one requested.
    _s.api.Connections().Done(_lifetime.Guard([this, asked = _answers](const wire::FriendConnections& list) {
        if (asked != _answers)
            RequestUpdate(); // the player answered meanwhile: this list is stale
        else
            OnConnections(list);
    }),
                              _lifetime.Guard([](const core::Error& error) {
                                  core::log::Warning("challenge: connections failed: " + error.message);
                              }));
}

void ChallengeController::OnConnections(const wire::FriendConnections& list)
{
    // Cleared first, because OnConnection only touches friends that have a record; one missing
    // from the list would otherwise stay open. The change is announced once, after the whole list.
    _s.connections.OpenChallenges.clear();
    for (const auto& connection : list.items)
        OnConnection(connection);
    _s.bus.Fire(core::ModelChange(core::ModelChange::Kind::Challenges));
}

void ChallengeController::OnConnection(const wire::FriendConnection& c)
{
    // The player may be either id of the record; the other one is the friend.
    const std::string& other = _s.profile.IsMyId(c.id1) ? c.id2 : c.id1;
    const std::int64_t age = ServerNanoseconds(_s.clock, _s.offset) - c.challenge.lastUpdate;
    // Exactly MaxAgeNanoseconds already counts as expired: a challenge last changed 24 hours ago
    // stays open, one of 25 hours is removed.
    if (!c.challenge.active || age >= MaxAgeNanoseconds) {
        _s.connections.OpenChallenges.erase(other);
        return;
    }
    _s.connections.OpenChallenges.insert(other);
    // The challenge is open but it is the friend's turn, so there is nothing to tell the player.
    if (c.challenge.waitingOnUser == other)
        return;
    // A player who has only just added this device is not in its list of friends yet (the list
    // is fetched as the friendship's notice comes): the toast waits for the list once, to name them.
    if (!_s.friends.IsListed(other) && _nickAsked.insert(other).second) {
        _s.friends.FetchList();
        return;
    }
    // Forgotten once the toast is due, so that a later challenge can wait for the list again if
    // the friend is not in it.
    _nickAsked.erase(other);
    // Whole seconds, the rest cut off: 1,999,999,999 nanoseconds give 1.
    const std::int64_t seconds = c.challenge.lastUpdate / 1'000'000'000;
    const std::string nick = _s.friends.GetNickOfFriend(other);
    // It is the player's turn here. If the friend began the challenge it is an incoming one; if
    // the player did, the friend has accepted.
    _s.bus.Fire(c.challenge.initiatorId == other
                    ? core::UIChallengeEvent::CreateIncoming(other, nick, c.challenge.stage, seconds)
                    : core::UIChallengeEvent::CreateAccepted(other, nick, c.challenge.stage, seconds));
}

void ChallengeController::OnFocus(const core::AppFocus& focus)
{
    if (focus.focus)
        RequestUpdate();
}

void ChallengeController::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::FriendsList)
        RequestUpdate();
}

void ChallengeController::OnPubSubEvent(const core::PubSubEvent& event)
{
    if (event.kind == core::PubSubEventType::Challenge) {
        RequestUpdate();
    } else if (event.kind == core::PubSubEventType::ChallengeRejected) {
        // Raised from the notice itself, since OnConnection makes toasts only for incoming and
        // accepted challenges.
        _s.bus.Fire(core::UIChallengeEvent::CreateRejected(_s.friends.GetNickOfFriend(event.msg.userId)));
        RequestUpdate();
    }
}

} // namespace quadlo::ui
