#pragma once

// The match screens that talk to the server, over a real match on the real server: the device
// of OnlineMatch (player A, warm-up over) with the account controllers of the application, the
// desktop ad service and the rewarded-ad controller, and a canvas of screens on the device's
// frame loop, driven by the UI harness: its frames are the match scene's.

#include "backend/CurrentCube.h"
#include "backend/Friends.h"
#include "backend/Models.h"
#include "backend/Profile.h"
#include "backend/ResourceController.h"
#include "backend/XPController.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "platform/headless/SilentAudioOutput.h"
#include "tests/backend/ClientFixture.h"
#include "tests/harness/Ui.h"
#include "tests/match/OnlineMatchFixture.h"
#include "ui/DesktopShareSheet.h"
#include "ui/MockAds.h"
#include "ui/Models.h"
#include "ui/RewardedAdController.h"
#include "view/SoundEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view::testing {

class OnlineHud {
public:
    OnlineHud();
    ~OnlineHud();
    OnlineHud(const OnlineHud&) = delete;
    OnlineHud& operator=(const OnlineHud&) = delete;

    // A box of the screens' canvas (or under `parent`) that catches taps.
    engine::Node& Box(const std::string& name, engine::Node* parent = nullptr);
    // A button of `size` at `at` (canvas units from the bottom left).
    engine::Node& Button(const std::string& name, glm::vec2 at, glm::vec2 size = {300, 120},
                         engine::Node* parent = nullptr);

    // A finger's tap on the node's middle, delivered in the next frame.
    void Tap(const engine::Node& node) { ui.Run(ui.Tap(node)); }
    // Frames of the match scene for `seconds`.
    void Run(double seconds);
    // Frames (the clocks standing) until `done`; fails after the network deadline.
    ::testing::AssertionResult Until(std::function<bool()> done);

    // The device's gold as the server keeps it.
    std::int64_t ServerGold() const;
    // How often the server answered the device's request to `path` ("/game/giveup"), counted once
    // every request sent has been answered.
    std::size_t Requests(const std::string& path) const;

    match::testing::OnlineMatch match;
    match::testing::OnlineApp& app = match.app;
    match::testing::SyncScene& scene = *match.scene;
    core::SignalBus& bus = scene.bus;

    backend::model::Profile profile;
    backend::model::Resources resources;
    backend::model::FriendIds friendIds;
    backend::model::FriendList friendList;
    backend::model::FriendsSearchResult searchResult;
    backend::model::Cubes cubes;
    backend::testing::MockSocialLogin socialLogin;
    backend::XPController xp{profile, app.device.bus, socialLogin};
    backend::ResourceController resourceController{resources, app.device.bus, app.wallClock};
    backend::Friends friends{app.device.friends, app.device.bus, searchResult, friendIds, friendList};
    backend::CurrentCube currentCube{app.device.bus, cubes, profile, resourceController, app.device.cubes};
    ui::model::Notifactions notices;
    ui::DesktopShareSheet share{app.device.bus, notices, {}, {}};
    backend::Profile profileController{app.device.api, xp,          friends, currentCube, profile, resources,
                                       app.device.bus, socialLogin, share,   {}};
    ui::MockAds ads{app.device.bus, app.device.actions, app.device.loop.GetTime()};
    ui::RewardedAdController rewarded{ads, profileController, app.device.bus};
    platform::SilentAudioOutput audio;
    SoundEffects sounds{app.device.store, audio};

    int storeRatingRequests = 0;
    std::vector<std::string> purchases; // "Pending", "Done true 50"

    engine::render::Presentation presentation{app.device.loop};
    engine::Scene screens{"Screens"};
    engine::Node& canvasNode;
    harness::Ui ui{{app.device.loop, app.device.platform, [this](double seconds) { scene.Frame(seconds); }}};

private:
    engine::HookId _tick;
};

} // namespace quadlo::view::testing
