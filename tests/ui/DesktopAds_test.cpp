/*
 * Watches reward videos in the running game and compares what the device promises with what the
 * server pays. The device's settings decide whether a placement has a video and which amount its
 * button shows, while the gold credited is the server's own figure. A reward is asked for when a
 * video that has run its full two seconds is closed, so the tests let the time pass, tap the close
 * button and count the /adreward requests.
 */
#include "ui/DesktopAds.h"

#include "backend/Models.h"
#include "core/Signals.h"
#include "tests/harness/Heard.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"
#include "ui/RewardedAdController.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using harness::Heard;
using quadlo::testing::ServerProcess;
using Kind = core::UIControlEvent::Kind;
using Placement = RewardedAdController::AdPlacements;

// Videos of two seconds; the shop's pays 30 by the device's settings, a won match's 70 percent
// of the stake, a lost match's none.
GameUi::Options WithAds(const ServerProcess& server)
{
    GameUi::Options options = testing::Against(server);
    options.settings = [](app::Settings& settings) {
        settings.adAmounts = {{"shop", 30}, {"game-won", 70}};
        settings.adVideoSeconds = 2;
    };
    return options;
}

int Rewards(const ServerProcess& server)
{
    int n = 0;
    // Each request under /user/ whose path ends in /adreward adds 1, as the bool converts to an
    // int.
    for (const auto& request : server.Seen("/user/"))
        n += request.ends_with("/adreward");
    return n;
}

TEST(DesktopAds, EachPlacementPaysItsConfiguredAmountAndOneWithoutAmountHasNoVideo)
{
    ServerProcess server;
    GameUi game(WithAds(server));
    auto& ads = game.Get<RewardedAdController>();
    EXPECT_EQ(ads.GetAmount(Placement::Shop), 30);
    EXPECT_EQ(ads.GetAmount(Placement::GameWon), 70);
    EXPECT_TRUE(ads.IsAdAvailable(Placement::GameWon));
    EXPECT_EQ(ads.GetAmount(Placement::GameLost), 0);
    EXPECT_FALSE(ads.IsAdAvailable(Placement::GameLost));
}

TEST(DesktopAds, AShopVideoWatchedToItsEndPaysWhatTheServerGrants)
{
    // The server grants 40 while the settings say 30, so the two sources can be told apart: the
    // button shows 30, the purchase screen +40.
    ServerProcess server({.args = {"--shop-ad-amount", "40"}});
    GameUi game(WithAds(server));
    testing::ControlEvents events(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        co_await game.ui.UntilShown("FreeGoldAd/AdButton");
        EXPECT_EQ(game.ui.Text("FreeGoldAd/AdButton/Amount"), "30");
        co_await game.ui.Tap("FreeGoldAd/AdButton");
        // One toggle opened the shop, the second closes it.
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 2) << "the shop closes for the video";
        EXPECT_TRUE(game.ui.IsShown("AdVideo"));
        // A tenth of a second more than the video lasts, so that it has ended.
        co_await game.ui.Seconds(2.1);
        EXPECT_EQ(game.ui.Text("AdVideo/Status"), "Reward earned! Close the video to collect it.");
        EXPECT_EQ(Rewards(server), 0) << "the reward follows the closing";
        co_await game.ui.Tap("AdVideo/CloseButton");
        co_await game.ui.UntilShown("PurchasedScreen/Card");
        EXPECT_EQ(game.ui.Text("PurchasedScreen/Card/Amount"), "+40") << "the server's amount, not the device's";
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 1040);
    });
    EXPECT_EQ(Rewards(server), 1);
}

TEST(DesktopAds, AVideoClosedBeforeItsEndEarnsNothing)
{
    ServerProcess server;
    GameUi game(WithAds(server));
    Heard<core::AdSignals::Reward> rewards(game.Get<core::SignalBus>());
    Heard<core::PurchaseEvent> purchases(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        co_await game.ui.UntilShown("FreeGoldAd/AdButton");
        co_await game.ui.Tap("FreeGoldAd/AdButton");
        co_await game.ui.Seconds(1.5);
        co_await game.ui.Tap("AdVideo/CloseButton");
        // Together with the 1.5 seconds watched this passes the two-second mark, so a video still
        // counting after its closing would show up as a reward.
        co_await game.ui.Seconds(1.0);
        EXPECT_FALSE(game.ui.IsShown("AdVideo"));
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen"));

        // A second video watched through pays once, for itself only.
        co_await game.ui.Tap("HomeMenu/Gold");
        co_await game.ui.UntilShown("FreeGoldAd/AdButton");
        co_await game.ui.Tap("FreeGoldAd/AdButton");
        co_await game.ui.Seconds(2.1);
        co_await game.ui.Tap("AdVideo/CloseButton");
        co_await game.ui.UntilShown("PurchasedScreen/Card");
    });
    EXPECT_EQ(rewards.Count(), 1u);
    EXPECT_EQ(Rewards(server), 1);
    // This server runs with its own default amount. The 1040 after a grant of 40 in the test above
    // implies a start of 1000, so 1100 means one grant of 100; a second would give 1200.
    EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 1100);
}

} // namespace
} // namespace quadlo::ui
