/*
 * Keeps the local models in step with the server's account record. Logins and match starts trigger
 * a fetch, whose record goes through OnProfile and ends in OnResources. Gold requests take a
 * second path: they announce themselves as pending, pass through WithServerGold to learn the
 * server's balance beforehand, and report the difference once answered. The paths meet in
 * OnResources, which records that balance and releases the requests that waited for it.
 */
#include "backend/Profile.h"

#include "backend/CurrentCube.h"
#include "backend/Friends.h"
#include "backend/IBackendApi.h"
#include "backend/ISocialLogin.h"
#include "backend/Models.h"
#include "backend/XPController.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Signals.h"
#include "ui/IShareSheet.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace quadlo::backend {

namespace {

std::string UserId()
{
    return core::LocalStoreController::UniqueUserId();
}

} // namespace

Profile::Profile(IBackendApi& api, XPController& xp, Friends& friends, CurrentCube& currentCube,
                 model::Profile& profile, model::Resources& resources, core::SignalBus& bus, ISocialLogin& socialLogin,
                 ui::IShareSheet& share, std::string profileLinkPrefix)
    : _api(api), _xp(xp), _friends(friends), _currentCube(currentCube), _profile(profile), _resources(resources),
      _bus(bus), _socialLogin(socialLogin), _share(share), _profileLinkPrefix(std::move(profileLinkPrefix))
{
    _bus.Subscribe<core::ApiEvent>(this, &Profile::OnApiEvent);
    _bus.Subscribe<core::GameStart>(this, &Profile::OnGameStart);
    _bus.Subscribe<core::SocialLogin>(this, &Profile::OnSocialLogin);
}

Profile::~Profile()
{
    _bus.UnsubscribeAll(this);
}

// Fetches may overlap, for instance a login and a match start, so a counter rather than a flag
// tells WithServerGold whether one is under way. Both handlers lower it, or a failed fetch would
// keep WithServerGold from starting another.
void Profile::Fetch()
{
    ++_fetches;
    _api.GetProfile(UserId()).Done(_lifetime.Guard([this](const wire::Profile& data) {
        --_fetches;
        OnProfile(data);
    }),
                                   _lifetime.Guard([this](const core::Error&) { --_fetches; }));
}

// The handlers settle the returned promise through their copies of `answer`. The rejection handler
// uses only that copy and not `this`, so it needs no guard.
core::Promise<void> Profile::ChangeNickName(const std::string& nick)
{
    core::Promise<void> answer;
    _api.SetNickname(UserId(), nick)
        .Done(_lifetime.Guard([this, answer](const wire::Profile& data) mutable {
            OnProfile(data);
            answer.Resolve();
        }),
              [answer](const core::Error& error) mutable { answer.Reject(error); });
    return answer;
}

void Profile::PurchasedGold(int amount, const std::string& receipt, const std::string& id, const std::string& storeId,
                            const std::string& transactionId)
{
    // Fired before the server's gold is known, so listeners hear of the purchase even while it
    // waits for the first record.
    _bus.Fire(core::PurchaseEvent::CreatePending());
    const wire::PurchasedRequest request{
        .platform = "google", .amount = amount, .id = id, .storeId = storeId, .receipt = receipt, .tId = transactionId};
    // The lambda may sit in the waiting queue after this call has returned, so it owns a copy of
    // the request instead of referring to the parameters.
    WithServerGold([this, request](std::int64_t goldBefore) {
        _api.GoldPurchased(UserId(), request)
            .Done(
                _lifetime.Guard([this, goldBefore, id = request.id, tId = request.tId](const wire::Resources& result) {
                    const int granted = Granted(result.gold, goldBefore);
                    // The model takes the new balance before Done fires, so a receiver that reads
                    // the gold finds the grant already in it.
                    OnResources(result);
                    _bus.Fire(core::PurchaseEvent::CreateDone(true, granted, id, tId));
                }),
                _lifetime.Guard([this](const core::Error&) { _bus.Fire(core::PurchaseEvent::CreateFailed()); }));
    });
}

void Profile::ClaimFree()
{
    _bus.Fire(core::PurchaseEvent::CreatePending());
    WithServerGold([this](std::int64_t goldBefore) {
        _api.ClaimFreeGold(UserId()).Done(_lifetime.Guard([this, goldBefore](const wire::Profile& data) {
            const int granted = Granted(data.priv.resources.gold, goldBefore);
            OnProfile(data);
            _bus.Fire(core::PurchaseEvent::CreateDone(true, granted, {}));
        }),
                                          _lifetime.Guard([this](const core::Error&) {
                                              _bus.Fire(core::PurchaseEvent::CreateFailed());
                                              // A refusal means the server counts the time since the last claim
                                              // differently (another device claimed, or the clocks differ): its
                                              // record sets the countdown.
                                              Fetch();
                                          }));
    });
}

void Profile::ClaimAdReward(const std::string& name, int amount)
{
    _bus.Fire(core::PurchaseEvent::CreatePending());
    WithServerGold([this, name, amount](std::int64_t goldBefore) {
        _api.ClaimAdReward(UserId(), {.name = name, .amount = amount})
            .Done(_lifetime.Guard([this, goldBefore](const wire::Profile& data) {
                const int granted = Granted(data.priv.resources.gold, goldBefore);
                OnProfile(data);
                _bus.Fire(core::PurchaseEvent::CreateDone(true, granted, {}));
            }),
                  _lifetime.Guard([this](const core::Error&) { _bus.Fire(core::PurchaseEvent::CreateFailed()); }));
    });
}

void Profile::WithServerGold(std::function<void(std::int64_t)> send)
{
    if (_serverGold) {
        send(*_serverGold);
        return;
    }
    // A report at start-up (a payment the store kept pending) comes before the first record:
    // without the gold before it, its answer alone cannot tell a credit from one made earlier.
    _waitingForGold.push_back(std::move(send));
    // A fetch already out will release the queue through OnResources, so three requests made
    // before the first record share one fetch.
    if (_fetches == 0)
        Fetch();
}

// Dashes go first, then the white space at both ends; white space inside the id stays. " ab-12-cd
// " becomes " ab12cd ", where the first kept character is at 1 and the last at 6, so six
// characters follow the prefix.
std::string Profile::ProfileLink() const
{
    std::string id;
    for (const char c : UserId())
        if (c != '-')
            id.push_back(c);
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = id.find_first_not_of(space);
    // An id of nothing but dashes and white space gives the bare prefix; substr would throw on
    // npos.
    if (first == std::string::npos)
        return _profileLinkPrefix;
    return _profileLinkPrefix + id.substr(first, id.find_last_not_of(space) - first + 1);
}

void Profile::ShareLink()
{
    const std::string link = ProfileLink();
    core::log::Info("share: " + link);
    _share.ShareText(InvitationText + link);
}

bool Profile::IsMyId(std::string_view id) const
{
    return id == UserId();
}

// The user id comes from the caller, not from `info`. Fields not assigned here keep what the model
// held before, which matters when the same model is filled for one player after another.
void Profile::SetUserInfo(const wire::UserInfo& info, const std::string& id, model::IProfile& profile)
{
    profile.UserID = id;
    profile.Nick = info.nick;
    profile.Country = info.country;
    profile.GoldWon = info.goldWon;
    profile.GamesPlayed = info.games;
    profile.GamesWon = info.gamesWon;
    profile.WinStreak = info.streak;
    profile.CubesPlaced = info.cubesPlaced;
    profile.AvgTimePerMove = info.timePerMoveAvg;
    profile.AvgCubesPerWin = info.cubesPerWinAvg;
    profile.LastLogin = info.lastlogin;
}

void Profile::OnApiEvent(const core::ApiEvent& event)
{
    // OnProfile fires an ApiEvent of its own on this bus, so reacting to kinds other than Login
    // could make each fetched record start the next fetch.
    if (event.kind == core::ApiEventType::Login)
        Fetch();
}

void Profile::OnGameStart()
{
    Fetch();
}

void Profile::OnSocialLogin(const core::SocialLogin& signal)
{
    const std::string id = _socialLogin.GetId();
    wire::SocialLoginRequest request;
    // Every service but GoogleSignIn takes the gamecenterId branch, so a further kind of login
    // needs its own case here.
    if (signal.social == core::ServiceType::GoogleSignIn)
        request.googleSignInId = id;
    else
        request.gamecenterId = id;
    // Only the profile part: friends, cubes and gold stay as the last full record left them.
    _api.SetSSO(UserId(), request)
        .Done(_lifetime.Guard([this](const wire::Profile& data) { _xp.ApiUpdate(data); }), [](const core::Error&) {});
}

void Profile::OnProfile(const wire::Profile& data)
{
    // Receivers of ApiEvent Profile see the new profile model but the friends, cubes and gold
    // of the previous record.
    _xp.ApiUpdate(data);
    _bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    _friends.UpdateFromRemote(data.friends.entries);
    _currentCube.UpdateFromRemote(data.cubes);
    // Comes last because it releases the waiting gold requests, which then go out with friends and
    // cubes already updated.
    OnResources(data.priv.resources);
}

// With 1000 on the server, 900 left locally after a stake and 1100 in the answer, the grant is
// 100, not 200, because `goldBefore` is the server's figure. An equal or lower balance gives 0,
// and a gain beyond the int range is capped at its maximum.
int Profile::Granted(std::int64_t goldAfter, std::int64_t goldBefore)
{
    const std::int64_t granted = goldAfter - goldBefore;
    return granted > 0 ? static_cast<int>(std::min<std::int64_t>(granted, std::numeric_limits<int>::max())) : 0;
}

void Profile::OnResources(const wire::Resources& resources)
{
    // Set before the signal fires, so a gold request made by a ModelChange receiver goes straight
    // out instead of joining the queue.
    _serverGold = resources.gold;
    _resources.Gold = resources.gold;
    _resources.LastFreeClaimTime = resources.lastfreetime;
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Resources));
    // The queue is emptied before the first send runs: each request goes out once, and the loop
    // walks a list that nothing else can change.
    for (auto& send : std::exchange(_waitingForGold, {}))
        send(resources.gold);
}

} // namespace quadlo::backend
