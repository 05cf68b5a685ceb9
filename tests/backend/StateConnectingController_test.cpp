#include "backend/StateConnectingController.h"

#include "app/AccountReplacedNotice.h"
#include "app/Application.h"
#include "app/states/StateMachine.h"
#include "backend/Logging.h"
#include "backend/Models.h"
#include "backend/Session.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "engine/MainLoop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "tests/backend/ServerFixture.h"
#include "tests/platform/LoopbackServerFixture.h"
#include "ui/Models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::ServerProcess;

// The whole application on a fresh device with a played tutorial, against the server at
// `restUrl`; `seed` writes what an earlier run left on the device, `configure` changes settings.
struct Game {
    using Seed = std::function<void(core::LocalStoreController&)>;

    explicit Game(const ServerProcess& server, const Seed& seed = {}) : Game(server.RestUrl(), seed) {}
    Game(const std::string& restUrl, const Seed& seed, const std::function<void(app::Settings&)>& configure = {})
    {
        {
            core::LocalStoreController store(folder.Path());
            store.SetTutorialPlayed(true);
            if (seed)
                seed(store);
        }
        Logging::IsFirstStart = true;
        app::Application::Options options;
        options.settings.SetServer(restUrl);
        if (configure)
            configure(options.settings);
        options.dataFolder = folder.Path();
        application = std::make_unique<app::Application>(platform, haptics, options);
        application->OnContainerBuilt([this](core::Container& c) {
            c.Resolve<Logging>().SetObserver([this](const wire::LogMsg& msg) {
                if (msg.msg == "state-change")
                    changes.push_back(msg.vars.at(2).v + "->" + msg.vars.at(3).v);
            });
        });
        application->Start();
    }

    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void Frame()
    {
        platform.AdvanceClock(1.0 / 60);
        application->Loop().RunFrame();
    }

    template <class T>
    T& Get()
    {
        return application->AppContainer().Resolve<T>();
    }
    core::GameState State() { return Get<app::StateMachine>().CurrentState(); }

    core::testing::TempFolder folder;
    platform::HeadlessPlatform platform;
    platform::RecordingHapticDevice haptics;
    std::unique_ptr<app::Application> application;
    std::vector<std::string> changes;
};

TEST(StateConnectingController, LeavesForTheMenuOnTheAccountNotOnTheLogin)
{
    ServerProcess server;
    Game game(server);
    ASSERT_TRUE(game.RunUntil([&] { return game.Get<Session>().IsLoggedIn; }));
    // ApiEvent Login has been delivered in this frame; the account it asked for is on its way.
    EXPECT_EQ(game.State(), core::GameState::Connecting);
    EXPECT_EQ(game.Get<core::LocalStoreController>().LastVersion(), 0);

    ASSERT_TRUE(game.RunUntil([&] { return game.State() == core::GameState::Menu; }));
    EXPECT_FALSE(game.Get<model::Profile>().UserID.empty()) << "the account was applied first";
    EXPECT_EQ(game.Get<core::LocalStoreController>().LastVersion(), 203);
    EXPECT_EQ(std::count(game.changes.begin(), game.changes.end(), "Connecting->Menu"), 1);
    for (int i = 0; i < 30; ++i)
        game.Frame();
    EXPECT_EQ(game.State(), core::GameState::Menu);
    EXPECT_TRUE(game.Get<ui::model::Notifactions>().Entries.empty()) << "an account the server knows is no news";
}

TEST(StateConnectingController, AStoredAccountTheServerNoLongerKnowsGivesWayToANewOneAndTheMenu)
{
    ServerProcess server;
    Game game(server, [](core::LocalStoreController& store) { store.KeepAccount("gone-user", "gone-secret", ""); });
    ASSERT_TRUE(game.RunUntil([&] { return game.State() == core::GameState::Menu; }));

    const std::string id = core::LocalStoreController::UniqueUserId();
    EXPECT_FALSE(id.empty());
    EXPECT_NE(id, "gone-user");
    EXPECT_FALSE(game.Get<model::Profile>().UserID.empty()) << "the new account's record arrived";
    // The menu tells the player why his gold and friends are gone, once.
    auto& notices = game.Get<ui::model::Notifactions>();
    ASSERT_TRUE(game.RunUntil([&] { return !notices.Entries.empty(); }));
    ASSERT_EQ(notices.Entries.size(), 1u);
    EXPECT_EQ(notices.Entries[0].text, app::AccountReplacedNotice::Text);
    auto aside = game.Get<core::LocalStoreController>().SetAsideAccounts();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].id, "gone-user");
    EXPECT_EQ(aside[0].secret, "gone-secret");
}

TEST(StateConnectingController, ALoginTheServerNeverAnswersFailsAtTheSetTimeOutAndIsSentAgain)
{
    quadlo::testing::LoopbackServer silent;
    silent.OnRequest([](const quadlo::testing::RecordedRequest&) { return quadlo::testing::Reply{.hang = true}; });
    Game game(
        silent.HttpUrl(), [](core::LocalStoreController& store) { store.KeepAccount("user-1", "secret-1", ""); },
        [](app::Settings& settings) { settings.http.timeoutSeconds = 1; });
    auto logins = [&] {
        std::size_t n = 0;
        for (const auto& request : silent.Requests())
            n += request.target.find("/login") != std::string::npos;
        return n;
    };
    // The REST client's own retry of a timed-out attempt follows 3 s of frame time later.
    ASSERT_TRUE(game.RunUntil([&] { return logins() >= 2; }));
    EXPECT_EQ(game.State(), core::GameState::Connecting);
    EXPECT_EQ(core::LocalStoreController::UniqueUserId(), "user-1");
}

} // namespace
} // namespace quadlo::backend
