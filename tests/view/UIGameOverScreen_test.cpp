/*
 * Plays a finished online match through to the game-over screen and out again, once as a win and
 * once as a loss. Screen builds the nodes the screen works on, with result clips whose events
 * start and end a gold flight. The test lets one side give up, waits for the outcome and fires the
 * event that shows the screen. The checks then follow the clip's own timeline up to the tap on the
 * quit button, after which the state moves on once the server has answered.
 */
#include "view/UIGameOverScreen.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "tests/view/OnlineHudFixture.h"
#include "ui/UITextIntScaler.h"
#include "view/UIGameOverAnimation.h"
#include "view/UIGoldAnimation.h"
#include "view/UIGoldAnimationRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::view {
namespace {

using Outcome = match::model::GameOver::LocalPlayerInfo;
using testing::OnlineHud;

// The game-over screen: a result clip per outcome in which the gold flies from 0.2 s to 0.6 s.
struct Screen {
    explicit Screen(OnlineHud& hud) : hud(hud)
    {
        root = &hud.Box("GameOverScreen");
        screen = &root->AddComponent<UIGameOverScreen>();
        screen->Animation = &root->AddComponent<engine::anim::Animation>();
        // The names come from the screen's own fields, so the clips built here are the ones it
        // plays; the literals in the test's cases have to match those fields' values.
        for (const auto& name : {screen->ClipWin, screen->ClipLose, screen->ClipDraw}) {
            auto clip = std::make_shared<engine::anim::Clip>(name);
            clip->Value("Pot", "Position", {{0.2f, {0, 0, 0}}, {0.6f, {1, 0, 0}}});
            clip->AddEvent(0.2f, "OnGoldAnimationStart");
            clip->AddEvent(0.6f, "OnGoldAnimationEnd");
            clip->SetLength(0.8f);
            screen->Animation->AddClip(clip);
        }
        engine::Node& pot = hud.Box("Pot", root);
        screen->Pot = &pot.AddComponent<ui::UITextIntScaler>();
        screen->Pot->Text = &pot.AddComponent<engine::ui::Label>();
        auto& gold = root->AddComponent<UIGameOverAnimation>();
        gold.AnimationWin = Flight("GoldWin");
        gold.AnimationLoose = Flight("GoldLoose");
        gold.AnimationDraw = Flight("GoldDraw");
        gold.Init(hud.scene.gameOver);
        quit = &hud.Button("Quit", {400, 100}, {300, 120}, root);
        // The listener keeps the this pointer, so a Screen must stay where it was built and
        // outlive the last tap on the button.
        quit->GetComponent<engine::ui::Button>()->OnClick().AddListener([this] { screen->OnClickQuit(); });
        screen->Init(hud.bus, hud.scene.gameOver, hud.scene.gameState, hud.app.matchMakingResult);
    }

    UIGoldAnimationRoot* Flight(const std::string& name)
    {
        engine::Node& node = hud.Box(name, root);
        auto* flight = &node.AddComponent<UIGoldAnimationRoot>();
        flight->StopDelay = 0.3f;
        flight->Init(hud.app.device.loop.GetTime());
        // Hidden from the start, so a flight that Shown reports later was switched on while the
        // clip played.
        node.SetActive(false);
        return flight;
    }
    bool Shown(const char* name) const { return root->FindChild(name)->ActiveSelf(); }

    OnlineHud& hud;
    engine::Node* root = nullptr;
    engine::Node* quit = nullptr;
    UIGameOverScreen* screen = nullptr;
};

TEST(UIGameOverScreen, PlaysTheOutcomeWithItsGoldAndQuitsOnceTheServerConfirmedTheLeave)
{
    struct Case {
        bool deviceGivesUp;
        Outcome outcome;
        const char* clip;
        const char* flight;
        int ratingRequests;
    };
    const Case cases[] = {
        {false, Outcome::Win, "gameover-win", "GoldWin", 1},
        {true, Outcome::Loose, "gameover-lose", "GoldLoose", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        OnlineHud hud;
        Screen screen(hud);
        EXPECT_FALSE(screen.root->ActiveSelf());
        hud.Run(0.1);
        EXPECT_EQ(screen.screen->Pot->Text->Text(), "100") << "both stakes of stage 0";

        ASSERT_TRUE(hud.match.MoveEach());
        // Giving up on the device loses the match for the local player, and the rival giving up
        // wins it.
        if (c.deviceGivesUp)
            hud.scene.gameState.SendGiveup();
        else
            ASSERT_EQ(hud.match.rival.GiveUp(), 200);
        ASSERT_TRUE(hud.Until([&] { return hud.scene.gameOver.IsGameOver; }));
        ASSERT_EQ(hud.scene.gameOver.LocalPlayer, c.outcome);
        hud.bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOverAnimation));
        EXPECT_TRUE(screen.root->ActiveSelf());
        hud.Run(0.1);
        EXPECT_TRUE(screen.screen->Animation->IsPlaying(c.clip));
        hud.Run(0.2);
        // About 0.3 s into the clip, so the start event at 0.2 s has passed; of the flights
        // checked, the one for this outcome shows and the draw's does not.
        EXPECT_TRUE(screen.Shown(c.flight));
        EXPECT_FALSE(screen.Shown("GoldDraw"));
        hud.Run(0.4);
        EXPECT_EQ(screen.screen->Pot->Text->Text(), "00") << "the pot has flown";
        // The end event at 0.6 s plus the StopDelay of 0.3 s hides the flight at about 0.9 s, and
        // this run reaches 1.1 s.
        hud.Run(0.4);
        EXPECT_FALSE(screen.Shown(c.flight)) << "the flight ran out and hid";

        hud.Tap(*screen.quit);
        EXPECT_EQ(hud.storeRatingRequests, c.ratingRequests);
        EXPECT_EQ(hud.scene.heard.stateNexts, 0) << "not before the server's answer";
        ASSERT_TRUE(hud.Until([&] { return hud.scene.heard.stateNexts == 1; }));
        EXPECT_EQ(hud.Requests("/game/leave"), 1u);
    }
}

} // namespace
} // namespace quadlo::view
