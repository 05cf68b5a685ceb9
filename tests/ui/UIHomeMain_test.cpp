/*
 * Checks the home screen: browsing skins, buying them, and the buttons that open other screens.
 * Each test starts a server and a game, taps through the skins by button and compares the screen
 * with the Cubes and Resources models. The device shows a selection or a purchase before the
 * server has answered, so the tests check the screen at once and then wait for the server's side.
 * ShowGold lets a test choose the gold the device goes by, which decides whether a tap on the buy
 * button buys the skin or opens the shop.
 */
#include "ui/UIHomeMain.h"

#include "backend/Models.h"
#include "core/AppStates.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using quadlo::testing::ServerProcess;
using testing::Against;
using Kind = core::UIControlEvent::Kind;

// Asks the device's inventory, which can hold a skin that the server has yet to grant or refuse.
bool Owns(GameUi& game, int id)
{
    const auto& owned = game.Get<backend::model::Cubes>().CubeInventory;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// Whether the server answered a request whose path ends so.
bool Asked(const ServerProcess& server, const std::string& ending)
{
    // The endings given begin with a slash, so "/cubes/3/select" does not match a request for skin
    // 13.
    for (const auto& request : server.Seen("/user/"))
        if (request.ends_with(ending))
            return true;
    return false;
}

// The home screen as the player sees it: the skin's name and which controls are offered.
struct Showcase {
    std::string name;
    bool selected;
    bool play;
    bool buy;
};
// Reads the four values without waiting in between, so they describe the same frame.
Showcase Seen(GameUi& game)
{
    return {game.ui.Text("HomeMain/CubeName"), game.ui.IsShown("LabelSelectedCube"), game.ui.IsShown("PlayButton"),
            game.ui.IsShown("BuyButton")};
}

TEST(UIHomeMain, BrowsingToSkinsNotOwnedKeepsTheSelectionAndBrowsingBackSelectsTheOwnedOne)
{
    ServerProcess server;
    GameUi game(Against(server));
    auto& cubes = game.Get<backend::model::Cubes>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        EXPECT_TRUE(Owns(game, 0) && Owns(game, 1));
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Black Hole");
        EXPECT_FALSE(game.ui.IsShown("ButtonPrev")) << "the first skin has none before it";

        co_await game.ui.Tap("ButtonNext");
        EXPECT_EQ(cubes.CurrentCube, 1) << "an owned skin is selected as it shows";
        // Two steps on from skin 1 lead over skin 2 to skin 3, neither of which is owned.
        co_await game.ui.Tap("ButtonNext");
        co_await game.ui.Tap("ButtonNext");
        const Showcase grey = Seen(game);
        EXPECT_EQ(grey.name, "Grey");
        EXPECT_FALSE(grey.selected);
        EXPECT_FALSE(grey.play);
        EXPECT_TRUE(grey.buy);
        EXPECT_EQ(game.ui.Text("BuyButton/CubeCost"), "100");
        EXPECT_EQ(cubes.CurrentCube, 1) << "skins not owned are only shown";

        // Skin 2 and then skin 1, which is owned and so becomes selected as it shows.
        co_await game.ui.Tap("ButtonPrev");
        co_await game.ui.Tap("ButtonPrev");
        const Showcase cheese = Seen(game);
        EXPECT_EQ(cheese.name, "Cheese");
        EXPECT_TRUE(cheese.selected && cheese.play && !cheese.buy);
        co_await game.ui.Tap("ButtonPrev");
        EXPECT_EQ(cubes.CurrentCube, 0);
        // The model changes with the tap, but the request arrives later and has to be waited for.
        co_await game.ui.UntilAnswered([&] { return Asked(server, "/cubes/0/select"); }, "the selection on the server");
        // Asked after the request for skin 0 has been seen. Skin 3 was on show before that, so a
        // request for it would have been sent earlier.
        EXPECT_FALSE(Asked(server, "/cubes/3/select"));
    });
}

TEST(UIHomeMain, GoldEqualToASkinsCostBuysItAndOneLessOpensTheShop)
{
    ServerProcess server;
    GameUi game(Against(server));
    testing::ControlEvents events(game.Get<core::SignalBus>());
    auto& cubes = game.Get<backend::model::Cubes>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        // Four steps from skin 0 lead to skin 4, which costs 100.
        for (int i = 0; i < 4; ++i)
            co_await game.ui.Tap("ButtonNext");
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Green");

        // One short of the cost: the tap has to open the shop and leave the inventory alone.
        testing::ShowGold(game, 99);
        co_await game.ui.Tap("BuyButton");
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 1);
        EXPECT_FALSE(Owns(game, 4));
        EXPECT_FALSE(game.ui.IsShown("BuyEffect"));
        co_await testing::CloseGoldShop(game);

        testing::ShowGold(game, 100);
        co_await game.ui.Tap("BuyButton");
        EXPECT_TRUE(game.ui.IsShown("BuyEffect"));
        EXPECT_TRUE(Seen(game).play) << "the skin shows as owned at once";
        // The skin shows as owned before the answer, so the wait is for its selection instead.
        co_await game.ui.UntilAnswered([&] { return cubes.CurrentCube == 4; }, "the purchase");
        // The 100 shown less the cost of 100.
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 0);
        EXPECT_EQ(game.ui.Text("HomeMenu/Gold/Amount"), "0");
        // Both toggles belong to the first attempt; the purchase that went through added none.
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 2) << "opened once, closed once";
    });
}

TEST(UIHomeMain, APurchaseTheServerRefusesShowsTheSkinAsNotOwnedAgain)
{
    ServerProcess server;
    GameUi game(Against(server));
    auto& cubes = game.Get<backend::model::Cubes>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        // Goes by name and not by a number of taps. Owned skins on the way are selected as they
        // pass, which is why the selection is read after the loop.
        while (game.ui.Text("HomeMain/CubeName") != "Book")
            co_await game.ui.Tap("ButtonNext");
        const int selected = cubes.CurrentCube; // the last owned skin on the way
        // The device believes in more gold than the account holds (1,000 against a 2,500 skin).
        testing::ShowGold(game, 5000);
        // The skin shows as owned until the answer, which may come in the tap's own frame.
        co_await game.ui.Tap("BuyButton");
        // Both halves are needed: the skin is not owned before the tap either, and the request
        // alone may be seen while the device still counts the skin as owned.
        co_await game.ui.UntilAnswered([&] { return Asked(server, "/cubes/32/buy") && !Owns(game, 32); },
                                       "the refusal");
        // Gives the screen a frame to follow the model after the skin was taken back.
        co_await game.ui.Frames(1);
        const Showcase book = Seen(game);
        EXPECT_EQ(book.name, "Book");
        EXPECT_FALSE(book.selected);
        EXPECT_FALSE(book.play) << "no play button for a skin the player does not own";
        EXPECT_TRUE(book.buy);
        EXPECT_EQ(cubes.CurrentCube, selected);
    });
}

TEST(UIHomeMain, PlayWithAFriendAndTheMenuBarRaiseTheirScreensToggles)
{
    ServerProcess server;
    GameUi game(Against(server));
    // Records the toggles from before the first tap, so the list compared at the end covers the
    // whole run.
    testing::ControlEvents events(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("PlayFriendButton");
        // The friends screen covers the bar: its background closes it again.
        co_await game.ui.TapAt({5, 5});
        // The screen has to be gone before the next tap, or it would still cover the bar.
        co_await game.ui.UntilHidden("FriendsScreen");
        co_await game.ui.Tap("ProfileButton");
        co_await game.ui.TapAt({5, 5}); // the profile's background closes it
        co_await game.ui.UntilHidden("Profile");
        co_await game.ui.Tap("FriendsButton");
        co_await game.ui.TapAt({5, 5});
        co_await game.ui.UntilHidden("FriendsScreen");
        co_await game.ui.Tap("SettingsButton");
        // So does the settings screen, until its close button closes it.
        co_await game.ui.Tap("SettingsScreen/Safe/Frame/CloseButton");
        co_await game.ui.UntilHidden("SettingsScreen");
        co_await game.ui.Tap("HomeMenu/Gold");
    });
    // Compares the whole sequence, so a missing, extra or misplaced toggle fails. Screens that are
    // opened and closed appear as pairs of the same kind; the gold shop stays open at the end and
    // appears once.
    EXPECT_EQ(events.kinds,
              (std::vector<Kind>{Kind::ToggleFriends, Kind::ToggleFriends, Kind::ToggleProfile, Kind::ToggleProfile,
                                 Kind::ToggleFriends, Kind::ToggleFriends, Kind::ToggleSettings, Kind::ToggleSettings,
                                 Kind::ToggleGoldShop}));
}

} // namespace
} // namespace quadlo::ui
