/*
 * Checks two components that play sounds by themselves: one when its button is clicked, the other
 * when its object becomes visible. Both get the sound effects through Init, and the tests count
 * plays in the recorded audio. The counts add up over a test, so an unchanged number means
 * silence.
 */
#include "view/UIButtonSound.h"

#include "tests/view/HudFixture.h"
#include "view/UIAutoSound.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using testing::Hud;

TEST(UIButtonSound, EveryClickOfItsButtonClicks)
{
    Hud hud;
    engine::Node& node = hud.Box("Button");
    auto& button = node.AddComponent<engine::ui::Button>();
    node.AddComponent<UIButtonSound>().Init(hud.sounds);
    hud.Frame();
    hud.Tap(node);
    hud.Tap(node);
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::ButtonClick), 2);
    button.SetInteractable(false);
    hud.Tap(node);
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::ButtonClick), 2) << "a button that does not click is silent";
    // Enabled again, so that the setting in the store is the only reason left for silence.
    button.SetInteractable(true);
    hud.store.SetSoundEnabled(false);
    hud.Tap(node);
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::ButtonClick), 2) << "sound off";
}

TEST(UIAutoSound, PlaysEachTimeItsObjectShows)
{
    Hud hud;
    engine::Node& panel = hud.Box("Panel");
    engine::Node& inner = hud.Box("Inner", &panel);
    inner.AddComponent<UIAutoSound>(engine::Clip::Alert).Init(hud.sounds);
    // Hidden before the first frame, so nothing has been shown yet and the count must be 0.
    panel.SetActive(false);
    hud.Frame();
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::Alert), 0);
    panel.SetActive(true);
    hud.Frame();
    // A second frame while the panel stays visible must not play the clip again.
    hud.Frame();
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::Alert), 1);
    // Only the parent is switched; the inner node's own active flag never changes. The frame
    // between hiding and showing lets the component see the change.
    panel.SetActive(false);
    hud.Frame();
    panel.SetActive(true);
    hud.Frame();
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::Alert), 2) << "shown again through its parent";
}

} // namespace
} // namespace quadlo::view
