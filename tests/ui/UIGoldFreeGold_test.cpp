/*
 * Checks the free gold offer in the gold shop: how its countdown is written, what one accepted
 * claim does, and what happens when the server refuses one. The two claim tests start a server
 * process, connect a game to it and drive the interface from a coroutine. They then compare what
 * the screen shows with the Resources model that the server's answers update. Each starts its own
 * server and game, so the first claim in it is due at once.
 */
#include "ui/UIGoldFreeGold.h"

#include "backend/Models.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "tests/harness/Heard.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using harness::Heard;
using quadlo::testing::ServerProcess;

// Goes by the end of the path, so whatever stands between "/user/" and that ending need not be
// known here.
int Claims(const ServerProcess& server)
{
    int n = 0;
    for (const auto& request : server.Seen("/user/"))
        n += request.ends_with("/gold/claimfree");
    return n;
}

// Four hours less the second or so the claim took (the two clocks tick apart by less).
bool AboutFourHours(const std::string& countdown)
{
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test: "3h 59m 58s" passes and "13h 59m 58s" does not.
    return countdown == "4h 0m 0s" || countdown.rfind("3h 59m ", 0) == 0;
}

TEST(UIGoldFreeGold, TheCountdownShowsHoursMinutesAndSecondsAsFarAsTheyMatter)
{
    // The cases sit on both sides of each unit's edge: 3600 is the first value with hours and 3599
    // the last without, and 60 and 59 do the same for minutes. Once a larger unit shows, the
    // smaller ones stay even at zero, as in "1h 0m 0s".
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {14399, "3h 59m 59s"}, {3725, "1h 2m 5s"}, {3600, "1h 0m 0s"}, {3599, "59m 59s"},
        {61, "1m 1s"},         {60, "1m 0s"},      {59, "59s"},        {1, "1s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIGoldFreeGold::FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST(UIGoldFreeGold, AClaimSendsOneRequestHoweverOftenTappedShowsItsGoldAndStartsTheCountdown)
{
    ServerProcess server;
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        EXPECT_FALSE(game.ui.IsShown("FreeGold/Countdown")) << "a new player may claim at once";
        // The place is taken while the button still shows, because the second tap has to land
        // there after the button is hidden.
        const glm::vec2 button = game.ui.Centre(game.ui.Find("FreeGold/ClaimButton"));
        co_await game.ui.Tap("FreeGold/ClaimButton");
        EXPECT_FALSE(game.ui.IsShown("FreeGold/ClaimButton")) << "hidden as it is tapped";
        co_await game.ui.TapAt(button);
        co_await game.ui.UntilShown("PurchasedScreen/Card");
        EXPECT_EQ(game.ui.Text("PurchasedScreen/Card/Amount"), "+100");
        // The 1,000 gold of a new account plus the 100 claimed.
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 1100);
        co_await game.ui.Tap("PurchasedScreen/Card/CloseButton");
        co_await game.ui.Frames(2);
        EXPECT_FALSE(game.ui.IsShown("FreeGold/ClaimButton"));
        EXPECT_TRUE(AboutFourHours(game.ui.Text("FreeGold/Countdown"))) << game.ui.Text("FreeGold/Countdown");
    });
    EXPECT_EQ(Claims(server), 1);
}

TEST(UIGoldFreeGold, AClaimTheServerRefusesClosesTheOverlayAndTheCountdownShowsTheServersTimeLeft)
{
    ServerProcess server;
    GameUi game(testing::Against(server));
    auto& resources = game.Get<backend::model::Resources>();
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        co_await game.ui.Tap("FreeGold/ClaimButton");
        co_await game.ui.UntilShown("PurchasedScreen/Card");
        co_await game.ui.Tap("PurchasedScreen/Card/CloseButton");
        // Remembered so that the server's own record can be recognised when it comes back after
        // the refusal.
        const std::int64_t claimed = resources.LastFreeClaimTime;

        // The device believes the claim is due (an old record, another device's claim).
        resources.LastFreeClaimTime = 0;
        // Writing the field tells no one, so the change is announced by hand for the button to
        // come back.
        game.Get<core::SignalBus>().Fire(core::ModelChange(core::ModelChange::Kind::Resources));
        co_await game.ui.Frames(1);
        // Listens from here on, so the events of the first claim are not counted.
        Heard<core::PurchaseEvent> purchases(game.Get<core::SignalBus>());
        co_await game.ui.Tap("FreeGold/ClaimButton");
        // The test set the time to 0, so it equals the first claim's time again once the server's
        // record has replaced it.
        engine::Task refused = game.ui.UntilAnswered([&] { return resources.LastFreeClaimTime == claimed; },
                                                     "the account record after the refusal");
        co_await refused;
        EXPECT_EQ(purchases.Count(), 2u);
        EXPECT_FALSE(purchases.Last().success);
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen"));
        co_await game.ui.Frames(2);
        EXPECT_FALSE(game.ui.IsShown("FreeGold/ClaimButton"));
        EXPECT_TRUE(AboutFourHours(game.ui.Text("FreeGold/Countdown"))) << game.ui.Text("FreeGold/Countdown");
        // The first claim's 100 is still the sole gain; the refused one added nothing.
        EXPECT_EQ(resources.Gold, 1100);
    });
}

} // namespace
} // namespace quadlo::ui
