#pragma once

#include "backend/Lifetime.h"
#include "core/Promise.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::core {
class SignalBus;
struct ApiEvent;
struct SocialLogin;
} // namespace quadlo::core
namespace quadlo::wire {
struct Profile;
struct Resources;
struct UserInfo;
} // namespace quadlo::wire

namespace quadlo::ui {
class IShareSheet;
}

namespace quadlo::backend {

class CurrentCube;
class Friends;
class IBackendApi;
class ISocialLogin;
class XPController;
namespace model {
struct IProfile;
struct Profile;
struct Resources;
} // namespace model

// The controller of the player's own account (not the Profile model nor the wire record):
// fetches it after every login and at the start of every match, changes the nickname, links
// social accounts and reports gold purchases, free-gold claims and ad rewards. Every answer
// that carries the whole account is spread over the models in one fixed order (see OnProfile).
// Application-wide; main thread only.
class Profile {
public:
    // `profileLinkPrefix` is the public profile link without the user id (the deep links' one).
    Profile(IBackendApi& api, XPController& xp, Friends& friends, CurrentCube& currentCube, model::Profile& profile,
            model::Resources& resources, core::SignalBus& bus, ISocialLogin& socialLogin, ui::IShareSheet& share,
            std::string profileLinkPrefix);
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    ~Profile();

    // A failure changes nothing (the REST client reports it).
    void Fetch();
    // Settles with the server's answer: resolved once the account with the new nickname is
    // spread over the models, rejected with the request's error (status 0: no answer).
    core::Promise<void> ChangeNickName(const std::string& nick);
    // Each ends with a PurchaseEvent: Pending first, then done or failed.
    void PurchasedGold(int amount, const std::string& receipt, const std::string& id, const std::string& storeId,
                       const std::string& transactionId);
    // The Done event of each carries the gold the server granted: its answer's gold less the
    // server's gold when the request was sent (0 when it granted nothing, as for a transaction
    // credited before). A request made before any record came waits for the first one, fetching
    // it when no fetch is under way, so that a record answered while the request is out cannot
    // hide the gain. A refused free claim fetches the account, whose record has the server's time.
    void ClaimFree();
    void ClaimAdReward(const std::string& name, int amount);

    // Hands the invitation (InvitationText and the player's own profile link) to the share sheet.
    void ShareLink();
    // The player's public profile link: the prefix and the own user id without dashes or the
    // white space around it.
    std::string ProfileLink() const;

    static constexpr const char* InvitationText =
        "Hi there!\nPlay me in Quadlo - the world\u2018s most challenging connect 4 game: ";

    // True when `id` is the user id this device keeps for its player.
    bool IsMyId(std::string_view id) const;

    // Copies the public facts of `info` (not level, skin or last result) with the user id `id`.
    static void SetUserInfo(const wire::UserInfo& info, const std::string& id, model::IProfile& profile);

    static constexpr int FreeGoldShown = 100;

private:
    void OnApiEvent(const core::ApiEvent& event);
    void OnGameStart();
    void OnSocialLogin(const core::SocialLogin& signal);
    void OnProfile(const wire::Profile& data);
    void OnResources(const wire::Resources& resources);
    // Runs `send` with the server's gold: at once when a record came, else once the first one has.
    void WithServerGold(std::function<void(std::int64_t goldBefore)> send);
    // The gold an answer with `goldAfter` granted, against the gold before the request.
    static int Granted(std::int64_t goldAfter, std::int64_t goldBefore);

    IBackendApi& _api;
    XPController& _xp;
    Friends& _friends;
    CurrentCube& _currentCube;
    model::Profile& _profile;
    model::Resources& _resources;
    core::SignalBus& _bus;
    ISocialLogin& _socialLogin;
    ui::IShareSheet& _share;
    std::string _profileLinkPrefix;
    // The gold of the last record from the server: the local gold may be lowered meanwhile.
    std::optional<std::int64_t> _serverGold;
    // Gold requests made before the first record, in the order they were made.
    std::vector<std::function<void(std::int64_t)>> _waitingForGold;
    int _fetches = 0; // account fetches under way
    Lifetime _lifetime;
};

} // namespace quadlo::backend
