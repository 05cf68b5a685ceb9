/*
 * Taps and sets a toggle, then checks its state, its two graphics and what its listener hears. The
 * graphics are child nodes, and the toggle shows its state by activating one and deactivating the
 * other.
 */
#include "engine/ui/Toggle.h"

#include "tests/engine/UiFixture.h"

#include <vector>

namespace quadlo::engine::ui {
namespace {

class ToggleTest : public UiFixture {
protected:
    ToggleTest()
    {
        toggle.SetGraphics(&on, &off);
        toggle.OnValueChanged().AddListener([this](bool value) { changes.push_back(value); });
    }
    Node& node = Box(canvasNode, "Sound", {0, 0}, {200, 100});
    Node& on = Box(node, "On", {0, 0}, {100, 100});
    Node& off = Box(node, "Off", {100, 0}, {100, 100});
    Toggle& toggle = node.AddComponent<Toggle>();
    std::vector<bool> changes;
};

TEST_F(ToggleTest, AClickFlipsItAndShowsTheGraphicOfItsState)
{
    // The graphics already match the state before the first click.
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    Tap(75, 25); // on the "off" graphic, a child of the toggle
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    // The "on" graphic covers screen x 0 to 50, so this tap lands on it and flips the toggle back.
    Tap(25, 25);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, SettingTheStateReportsOnlyChanges)
{
    toggle.SetIsOn(false);
    // Changes the state and the graphics silently, so the SetIsOn(true) after it finds no change
    // to report.
    toggle.SetIsOnWithoutNotify(true);
    toggle.SetIsOn(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(on.ActiveSelf());
    toggle.SetInteractable(false);
    Tap(25, 25);
    EXPECT_TRUE(toggle.IsOn());
}

} // namespace
} // namespace quadlo::engine::ui
