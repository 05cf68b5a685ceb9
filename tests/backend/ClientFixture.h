#pragma once
// The account controllers of the application (profile, friends, cubes, other profiles, chat)
// around a backend Device, wired as the installers wire them, with a record of the signals
// they send.

#include "backend/Chat.h"
#include "backend/CurrentCube.h"
#include "backend/Friends.h"
#include "backend/ISocialLogin.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "backend/Profile.h"
#include "backend/ResourceController.h"
#include "backend/XPController.h"
#include "core/Models.h"
#include "core/Signals.h"
#include "match/WallClock.h"
#include "tests/backend/ServerFixture.h"
#include "ui/DesktopShareSheet.h"
#include "ui/Models.h"

#include <chrono>
#include <string>
#include <vector>

namespace quadlo::backend::testing {

// The platform's social sign-in cannot run here: this one counts the attempts and, once told,
// holds a signed-in id.
// The public profile links of the tests' builds.
inline constexpr const char* ProfileLinkPrefix = "https://quadlo.example.net/user/";

class MockSocialLogin final : public ISocialLogin {
public:
    void Authenticate() override { ++attempts; }
    std::string GetId() const override { return id; }

    int attempts = 0;
    std::string id;
};

inline std::string Text(const core::ModelChange& change)
{
    using Kind = core::ModelChange::Kind;
    switch (change.kind) {
    case Kind::Profile: return "ModelChange Profile";
    case Kind::OtherProfile: return "ModelChange OtherProfile";
    case Kind::CurrentCube: return "ModelChange CurrentCube";
    case Kind::FriendsSearch: return "ModelChange FriendsSearch";
    case Kind::FriendsList: return "ModelChange FriendsList";
    case Kind::Resources: return "ModelChange Resources";
    default: return "ModelChange " + std::to_string(static_cast<int>(change.kind));
    }
}

inline std::string Text(const core::ApiEvent& event)
{
    switch (event.kind) {
    case core::ApiEventType::Login: return "ApiEvent Login";
    case core::ApiEventType::LoginOrRegError: return "ApiEvent LoginOrRegError";
    case core::ApiEventType::Profile: return "ApiEvent Profile";
    }
    return "ApiEvent ?";
}

// "PurchaseEvent Pending", "PurchaseEvent Done true 100 gold_tier1", "PurchaseEvent Done false 0 ".
inline std::string Text(const core::PurchaseEvent& event)
{
    if (event.status == core::PurchaseEventStatus::Pending)
        return "PurchaseEvent Pending";
    return std::string("PurchaseEvent Done ") + (event.success ? "true " : "false ") + std::to_string(event.amount) +
        " " + event.id;
}

struct Client {
    explicit Client(const ServerProcess& server) : device(server)
    {
        auto& bus = device.bus;
        bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& c) { signals.push_back(Text(c)); });
        bus.Subscribe<core::ApiEvent>(this, [this](const core::ApiEvent& e) { signals.push_back(Text(e)); });
        bus.Subscribe<core::PurchaseEvent>(this, [this](const core::PurchaseEvent& e) { signals.push_back(Text(e)); });
    }

    ~Client() { device.bus.UnsubscribeAll(this); }

    // Signs in through Login and waits until the account's first record has been spread, the
    // friend list it asked for has arrived and the push channel is open.
    bool LogIn()
    {
        if (!device.LogIn())
            return false;
        return device.RunUntil([this] {
            return Has("ModelChange Resources") && Has("ModelChange FriendsList") &&
                device.pubSub.State() == PubSubState::Opened;
        });
    }

    // Restarts the server, which drops the push socket (records stay in its database), and runs
    // frames until the channel knows it is down; ReopenPushChannel then waits out its delay.
    bool DropPushChannel(ServerProcess& server)
    {
        server.Stop();
        server.Start();
        return device.RunUntil([this] { return device.pubSub.State() != PubSubState::Opened; });
    }
    bool ReopenPushChannel()
    {
        device.Frame(PubSub::WaitSeconds + 0.1);
        return device.RunUntil([this] { return device.pubSub.State() == PubSubState::Opened; });
    }

    bool Has(const std::string& signal) const
    {
        for (const auto& s : signals)
            if (s == signal)
                return true;
        return false;
    }

    int Count(const std::string& signal) const
    {
        int n = 0;
        for (const auto& s : signals)
            n += s == signal;
        return n;
    }

    // The player as the other party sees it, for raw requests.
    Player Self() const
    {
        return {core::LocalStoreController::UniqueUserId(), core::LocalStoreController::UserSecret(),
                core::LocalStoreController::SessionToken()};
    }

    Device device;
    std::vector<std::string> signals;

    model::Profile profile;
    model::Resources resources;
    model::OtherProfile otherProfile;
    model::FriendIds friendIds;
    model::FriendList friendList;
    model::FriendsSearchResult searchResult;
    model::Cubes cubes;
    MockSocialLogin socialLogin;
    match::WallClock clock{[] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }};

    XPController xp{profile, device.bus, socialLogin};
    ResourceController resourceController{resources, device.bus, clock};
    Friends friendsController{device.friends, device.bus, searchResult, friendIds, friendList};
    CurrentCube currentCube{device.bus, cubes, profile, resourceController, device.cubes};
    ui::model::Notifactions notices;
    ui::DesktopShareSheet share{device.bus, notices, {}, {}}; // no clipboard: the text is kept
    Profile profileController{device.api, xp,         friendsController, currentCube, profile,
                              resources,  device.bus, socialLogin,       share,       ProfileLinkPrefix};
    OtherProfile otherProfileController{device.api, device.bus, otherProfile};
    core::model::GameState game; // IsRunning while a test plays a match
    Chat chat{device.api, device.bus, game};
};

} // namespace quadlo::backend::testing
