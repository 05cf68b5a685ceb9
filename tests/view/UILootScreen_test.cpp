/*
 * Covers two overlays that stay hidden after Init until their own bus event opens them: the loot
 * screen, which taps carry from reveal to summary to closed, and the level-up screen, which closes
 * through OnClickClose. The Loot helper registers one-second clips under the names the screen
 * plays, so the tests follow its state by asking which clip is playing.
 */
#include "view/UILootScreen.h"

#include "tests/view/HudFixture.h"
#include "view/UILevelUpScreen.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using Kind = core::UIControlEvent::Kind;
using testing::Hud;

struct Loot {
    explicit Loot(Hud& hud)
    {
        engine::Node& node = hud.Box("Loot");
        screen = &node.AddComponent<UILootScreen>();
        screen->Anim = &node.AddComponent<engine::anim::Animation>();
        for (const char* clip : {"loot-open", "loot-reveal", "loot-summary"})
            screen->Anim->AddClip(testing::Wobble(clip, 1.0f, engine::anim::WrapMode::ClampForever));
        screen->Init(hud.bus);
    }
    bool Shown() const { return screen->GetNode().ActiveSelf(); }
    bool Plays(const char* clip) const { return screen->Anim->IsPlaying(clip); }

    UILootScreen* screen = nullptr;
};

TEST(UILootScreen, ThreeTapsRevealSummariseAndClose)
{
    Hud hud;
    Loot loot(hud);
    EXPECT_FALSE(loot.Shown());
    hud.Fire(core::UIControlEvent(Kind::OpenLootScreen));
    ASSERT_TRUE(loot.Shown());
    hud.Frame();

    hud.Tap(loot.screen->GetNode());
    EXPECT_TRUE(loot.Plays("loot-reveal"));
    // Half a second leaves the one-second reveal clip unfinished, so the next tap has to interrupt
    // it.
    hud.Run(0.5);
    hud.Tap(loot.screen->GetNode());
    EXPECT_TRUE(loot.Plays("loot-summary"));
    EXPECT_FALSE(loot.Plays("loot-reveal")) << "the same layer's clip stops";
    hud.Run(0.5);
    // The summary clip has moved the node by now, which gives the reset to zero after closing
    // something to undo.
    EXPECT_GT(loot.screen->GetNode().LocalPosition().y, 0.0f);
    hud.Tap(loot.screen->GetNode());
    EXPECT_FALSE(loot.Shown());
    EXPECT_FALSE(loot.screen->Anim->IsPlaying());
    EXPECT_EQ(loot.screen->GetNode().LocalPosition().y, 0.0f) << "back at its first frame";

    hud.Fire(core::UIControlEvent(Kind::OpenLootScreen));
    hud.Frame();
    hud.Tap(loot.screen->GetNode());
    EXPECT_TRUE(loot.Plays("loot-reveal")) << "opened again, it starts over";
}

TEST(UILevelUpScreen, OpensOnItsEventAndClosesWithItsControl)
{
    Hud hud;
    engine::Node& node = hud.Box("LevelUp");
    auto& screen = node.AddComponent<UILevelUpScreen>();
    screen.Init(hud.bus);
    EXPECT_FALSE(node.ActiveSelf());
    // Both screens open on a UIControlEvent, so the kind has to decide which one reacts.
    hud.Fire(core::UIControlEvent(Kind::OpenLootScreen));
    EXPECT_FALSE(node.ActiveSelf());
    hud.Fire(core::UIControlEvent(Kind::OpenLevelUpScreen));
    EXPECT_TRUE(node.ActiveSelf());
    screen.OnClickClose();
    EXPECT_FALSE(node.ActiveSelf());
}

} // namespace
} // namespace quadlo::view
