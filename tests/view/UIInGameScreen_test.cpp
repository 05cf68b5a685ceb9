/*
 * Checks the in-match overlay on a test Hud: the pot shows twice the fee of the match record after
 * one frame, and a bus event deactivates the overlay's node. Each run builds a fresh Hud, so no
 * text or subscription carries over from the case before.
 */
#include "view/UIInGameScreen.h"

#include "tests/view/HudFixture.h"
#include "ui/UITextIntScaler.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using testing::Hud;

TEST(UIInGameScreen, ThePotStartsAtBothStakes)
{
    struct Case {
        std::int64_t fee;
        const char* shown;
    };
    // The stake is the record's low 32 bits.
    const Case cases[] = {{150, "300"}, {0, "00"}, {2500, "5,000"}, {(std::int64_t{1} << 32) + 150, "300"}};
    // A fee of 2^32 + 150 has 150 in its low 32 bits, so the pot reads 300 as for a plain 150. A
    // zero fee is shown as two digits, 00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fee);
        Hud hud;
        hud.result.Fee = c.fee;
        engine::Node& overlay = hud.Box("InGame");
        auto& pot = overlay.AddComponent<ui::UITextIntScaler>();
        pot.Text = &hud.Text("Pot", &overlay);
        auto& screen = overlay.AddComponent<UIInGameScreen>();
        screen.Pot = &pot;
        screen.Init(hud.bus, hud.result);
        hud.Frame();
        EXPECT_EQ(pot.Text->Text(), c.shown);
    }
}

TEST(UIInGameScreen, TheOverlayGoesWhenTheGameOverAnimationBegins)
{
    Hud hud;
    engine::Node& overlay = hud.Box("InGame");
    overlay.AddComponent<UIInGameScreen>().Init(hud.bus, hud.result);
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    EXPECT_TRUE(overlay.ActiveSelf()) << "the result overlay is shown over it first";
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOverAnimation));
    EXPECT_FALSE(overlay.ActiveSelf());
}

} // namespace
} // namespace quadlo::view
