/*
 * Opens the in-game menu over a running match, closes it again and gives up through it. Menu
 * builds the menu button, a background and on it a panel with the give-up button and its spinner,
 * so where a tap lands decides what it does. Giving up waits for the server: the press swaps the
 * button for the spinner, and the menu closes when the end of the match comes back.
 */
#include "view/UIInGameMenu.h"

#include "engine/ui/Element.h"
#include "tests/view/OnlineHudFixture.h"
#include "view/UIInGameMenuButton.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using Kind = core::UIControlEvent::Kind;
using testing::OnlineHud;

// The menu button and the menu over a running match.
struct Menu {
    explicit Menu(OnlineHud& hud)
    {
        button = &hud.Button("MenuButton", {900, 1750});
        button->AddComponent<UIInGameMenuButton>().Init(hud.bus, hud.scene.gameOver);
        background = &hud.Box("Menu");
        menu = &background->AddComponent<UIInGameMenu>();
        panel = &hud.Box("Panel", background);
        panel->GetComponent<engine::ui::Element>()->Place({0.5f, 0.5f}, {0, 0}, {700, 500});
        giveup = &hud.Button("Giveup", {290, 300}, {300, 120}, panel);
        spinner = &hud.Box("Spinner", panel);
        spinner->SetActive(false);
        menu->GiveupButton = giveup;
        menu->GiveupSpinner = spinner;
        menu->Init(hud.bus, hud.scene.gameState);
        hud.Run(0.1);
    }

    // The background node carries the menu component, so its own active flag is the open state.
    bool Open() const { return background->ActiveSelf(); }

    engine::Node* button = nullptr;
    engine::Node* background = nullptr;
    engine::Node* panel = nullptr;
    engine::Node* giveup = nullptr;
    engine::Node* spinner = nullptr;
    UIInGameMenu* menu = nullptr;
};

TEST(UIInGameMenu, OpensFromItsButtonAndClosesOnlyWithATapOnItsBackground)
{
    OnlineHud hud;
    Menu menu(hud);
    EXPECT_FALSE(menu.Open());
    hud.Tap(*menu.button);
    ASSERT_TRUE(menu.Open());
    hud.Tap(*menu.panel);
    EXPECT_TRUE(menu.Open()) << "a tap on the panel";

    // The background around the panel.
    const glm::vec2 at = menu.background->GetComponent<engine::ui::Element>()->ScreenRect().min + glm::vec2(40, 40);
    // Tapped by position, because the panel covers the middle of the background and a tap there
    // would not close the menu.
    hud.ui.Run(hud.ui.TapAt(at));
    hud.Run(0.05);
    EXPECT_FALSE(menu.Open());
    EXPECT_EQ(hud.Requests("/game/giveup"), 0u);
}

TEST(UIInGameMenu, GivingUpTwiceSendsOneGiveUpAndTheMatchEnds)
{
    OnlineHud hud;
    Menu menu(hud);
    ASSERT_TRUE(hud.match.MoveEach());
    hud.Tap(*menu.button);
    hud.Tap(*menu.giveup);
    EXPECT_TRUE(menu.spinner->ActiveSelf());
    EXPECT_FALSE(menu.giveup->ActiveSelf());
    // The button is hidden by now and cannot be tapped, so the handler is called directly; it must
    // not send a second request.
    menu.menu->OnClickGiveup(); // a second press reaches the handler
    ASSERT_TRUE(hud.Until([&] { return hud.scene.serverGame.IsGameOver(); }));
    EXPECT_EQ(hud.Requests("/game/giveup"), 1u);
    EXPECT_TRUE(hud.match.rival.Game().gameover.over);

    ASSERT_TRUE(hud.Until([&] { return hud.scene.gameOver.IsGameOver; }));
    EXPECT_EQ(hud.scene.gameOver.LocalPlayer, match::model::GameOver::LocalPlayerInfo::Loose);
    EXPECT_FALSE(menu.Open()) << "the end of the match closes the menu";
    EXPECT_FALSE(menu.button->ActiveSelf()) << "and takes its button away";
    // ActiveSelf is the node's own flag, so it stays true although the closed menu above it hides
    // the spinner from view.
    EXPECT_TRUE(menu.spinner->ActiveSelf()) << "the spinner stays until the scene goes";
}

} // namespace
} // namespace quadlo::view
