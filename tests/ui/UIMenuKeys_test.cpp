/*
 * Checks the keyboard control of the menus. The first test goes by keys alone from the skins to
 * the stage cards and into matchmaking, and the second presses the same keys while another screen
 * lies on top. Arrows move the skins or the cards, Enter and Space lead onwards, and Escape leads
 * back, depending on which screen is in front.
 */
#include "ui/UIMenuKeys.h"

#include "engine/Node.h"
#include "match/Models.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"
#include "ui/UISnapHorizontal.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using core::GameState;
using engine::Task;
using engine::ui::Key;
using harness::GameUi;
using quadlo::testing::ServerProcess;

TEST(UIMenuKeys, TheArrowsEnterAndEscapeLeadFromASkinThroughTheCardsIntoAMatch)
{
    ServerProcess server;
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Press(Key::Left);
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Black Hole") << "nothing before the first skin";
        co_await game.ui.Press(Key::Right);
        EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Cheese");
        EXPECT_EQ(game.Get<backend::model::Cubes>().CurrentCube, 1);

        co_await game.ui.Press(Key::Enter);
        EXPECT_TRUE(game.ui.IsShown("StageScreen"));
        // The reference is used again after Escape, so the carousel has to outlive the hiding of
        // its screen.
        auto& carousel = *game.ui.Find("StageScreen/Carousel").GetComponent<UISnapHorizontal>();
        co_await game.ui.Press(Key::Right);
        co_await game.ui.Press(Key::Right);
        // The cards glide to their place, so the exact position can be compared after they have
        // had time to settle.
        co_await game.ui.Seconds(1);
        EXPECT_FLOAT_EQ(carousel.IndexReal(), 2.0f) << "the carousel glided two cards on";

        co_await game.ui.Press(Key::Escape);
        EXPECT_TRUE(game.ui.IsShown("HomeMain"));
        co_await game.ui.Press(Key::Space);
        // Going back and opening the screen again, this time with Space, keeps the card that was
        // chosen.
        EXPECT_EQ(carousel.Index(), 2);
        co_await game.ui.Press(Key::Enter);
        co_await game.UntilState(GameState::MatchMaking);
        // The index of the card in front is what matchmaking receives as the stage.
        EXPECT_EQ(game.Get<match::model::MatchMaking>().CurrentStage, 2);
    });
}

// Keys pressed while another screen covers the one they play.
TEST(UIMenuKeys, KeysDoNothingUnderAScreenThatCoversTheMenu)
{
    // One screen per row: what to tap to open it, the node that shows it is open, and what to tap
    // to close it.
    struct Case {
        const char* opener;
        const char* screen;
        const char* closer; // null: a tap beside the screen's frame
    };
    const Case cases[] = {
        {"ProfileButton", "Profile", nullptr},
        {"FriendsButton", "FriendsScreen", nullptr},
        {"HomeMenu/Bar/SettingsButton", "SettingsScreen", "SettingsScreen/CloseButton"},
        {"HomeMenu/Bar/Gold", "GoldShop", nullptr},
    };
    ServerProcess server;
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.screen);
            co_await game.ui.Tap(c.opener);
            co_await game.ui.UntilShown(c.screen);
            // On the bare menu, Right would change the skin and Enter or Space would open the
            // stage selection; the two checks below would notice either.
            for (Key key : {Key::Right, Key::Enter, Key::Space})
                co_await game.ui.Press(key);
            // A reaction that came a frame or two late would show by now.
            co_await game.ui.Frames(3);
            EXPECT_EQ(game.ui.Text("HomeMain/CubeName"), "Black Hole") << "the skins stayed";
            EXPECT_FALSE(game.ui.IsShown("StageScreen")) << "no stage selection behind the screen";
            EXPECT_EQ(game.State(), GameState::Menu);
            if (c.closer)
                co_await game.ui.Tap(c.closer);
            else
                co_await game.ui.TapAt({20, 20});
            // The next round taps a button of the menu, which this screen would still cover.
            co_await game.ui.UntilHidden(c.screen);
        }

        // The stage selection under the settings opened from it.
        co_await game.ui.Press(Key::Enter);
        co_await game.ui.UntilShown("StageScreen");
        co_await game.ui.Tap("StageScreen/Safe/Bar/SettingsButton");
        co_await game.ui.UntilShown("SettingsScreen");
        // Escape joins the keys here because it would lead from the stage selection back to the
        // home screen, while Right would move the cards and Enter would start matchmaking.
        for (Key key : {Key::Right, Key::Enter, Key::Escape})
            co_await game.ui.Press(key);
        co_await game.ui.Frames(3);
        EXPECT_TRUE(game.ui.IsShown("StageScreen")) << "Escape went nowhere";
        // Still the first card, so the Right key did not reach the carousel either.
        EXPECT_EQ(game.ui.Find("StageScreen/Carousel").GetComponent<UISnapHorizontal>()->Index(), 0);
        EXPECT_EQ(game.State(), GameState::Menu);
    });
}

} // namespace
} // namespace quadlo::ui
