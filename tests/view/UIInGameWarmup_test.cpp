/*
 * Tests the countdown before a match: the static functions that turn the seconds left into a digit
 * and a clip position, and the component that shows both from GameStart until the start time. The
 * Countdown helper gives it two labels and a one-second clip that shrinks the pulse node from
 * scale 2 to 1, so the clip position can be read back as a scale.
 */
#include "view/UIInGameWarmup.h"

#include "tests/view/HudFixture.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using testing::Hud;

struct Countdown {
    explicit Countdown(Hud& hud)
    {
        engine::Node& node = hud.Box("Warmup");
        warmup = &node.AddComponent<UIInGameWarmup>();
        warmup->Texts = {&hud.Text("Number", &node), &hud.Text("Shadow", &node)};
        warmup->AnimGO = &node.AddChild("Pulse");
        warmup->Anim = std::make_shared<engine::anim::Clip>("countdown");
        warmup->Anim->Scale("", {{0, {2, 2, 2}}, {1, {1, 1, 1}}});
        warmup->Init(hud.bus, hud.turn, hud.turns);
    }
    std::string Shown(int i) const { return warmup->Texts[static_cast<std::size_t>(i)]->Text(); }
    float Pulse() const { return warmup->AnimGO->LocalScale().x; }
    bool Visible() const { return warmup->GetNode().ActiveSelf(); }

    UIInGameWarmup* warmup = nullptr;
};

TEST(UIInGameWarmup, CountsTheWholeSecondsLeftUntilTheStart)
{
    struct Case {
        double remaining;
        const char* shown;
        float clip;
    };
    // The digit is the whole seconds plus one, so 3.4 gives 4 and exactly 1.0 gives 2. The clip
    // position is one minus the fraction: 3.4 gives 1 - 0.4 = 0.6.
    const Case cases[] = {{3.4, "4", 0.6f}, {2.5, "3", 0.5f}, {0.4, "1", 0.6f}, {1.0, "2", 1.0f}, {0.0, "1", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(UIInGameWarmup::CountdownText(c.remaining), c.shown);
        EXPECT_NEAR(UIInGameWarmup::ClipPosition(c.remaining), c.clip, 1e-6);
    }
}

TEST(UIInGameWarmup, ShowsFromTheMatchStartUntilTheStartTimePasses)
{
    Hud hud;
    Countdown countdown(hud);
    // Two frames run before the first digit is read, so about 2.5 s are left by then.
    hud.Match(2.5 + 2 * Hud::FrameSeconds);
    hud.Frame();
    EXPECT_FALSE(countdown.Visible()) << "nothing before the match's first record";

    hud.Fire(core::GameStart{});
    hud.Frame();
    ASSERT_TRUE(countdown.Visible());
    EXPECT_EQ(countdown.Shown(0), "3");
    EXPECT_EQ(countdown.Shown(1), "3");
    EXPECT_NEAR(countdown.Pulse(), 1.5f, 0.01f) << "half way through its second";
    // 2.5 - 0.6 leaves 1.9 s: digit 2, clip position 0.1, scale 2 - 0.1 = 1.9.
    hud.Run(0.6);
    EXPECT_EQ(countdown.Shown(0), "2");
    EXPECT_NEAR(countdown.Pulse(), 1.9f, 0.01f) << "each second begins at the clip's start";
    hud.Run(1.5);
    EXPECT_EQ(countdown.Shown(0), "1");
    EXPECT_TRUE(countdown.Visible());
    hud.Run(0.5);
    EXPECT_FALSE(countdown.Visible());
}

TEST(UIInGameWarmup, AMatchAlreadyUnderWayShowsNoCountdown)
{
    Hud hud;
    Countdown countdown(hud);
    // The start lies 3 s in the past, so GameStart finds nothing left to count.
    hud.Match(-3, 20, 4, 1);
    hud.Fire(core::GameStart{});
    hud.Frame();
    EXPECT_FALSE(countdown.Visible());
}

} // namespace
} // namespace quadlo::view
