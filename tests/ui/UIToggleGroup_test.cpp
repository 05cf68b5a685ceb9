/*
 * Two tabs in a group are tapped, and both their state and the recorded toggle events are
 * compared. Each tab has an On and an Off box, of which one is visible, so a tap has to name the
 * box that shows at that moment. Tapping an Off box selects its tab and deselects the other, with
 * one event for the newly selected tab.
 */
#include "ui/UIToggleGroup.h"

#include "tests/ui/ScreenFixture.h"
#include "ui/UIToggleEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using engine::Node;
using engine::Task;

// The friends screen's two tabs, the first selected; the group's own background is no tab.
struct Tabs : testing::ScreenFixture {
    Tabs()
    {
        Node& node = Box(canvas, "Tabs", {540, 1700}, {1000, 200});
        group = &node.AddComponent<UIToggleGroup>();
        // Names are collected in order, so a second event, or one for the tab that was deselected,
        // would show up as an extra entry.
        group->OnToggle().AddListener([this](UIToggleEntry& entry) { toggled.push_back(entry.GetNode().Name()); });
        for (int i = 0; i < 2; ++i) {
            // The tabs are centred at 250 and 750 and are 400 wide, which leaves the strip from
            // 450 to 550 free. The later tap on the group's centre falls into it.
            Node& tab = Box(node, i == 0 ? "Friends" : "Search", {250.0f + 500.0f * i, 100}, {400, 160}, false);
            auto& entry = tab.AddComponent<UIToggleEntry>();
            entry.On = &Box(tab, "On", {200, 80}, {400, 160});
            entry.Off = &Box(tab, "Off", {200, 80}, {400, 160});
            (i == 0 ? entry.Off : entry.On)->SetActive(false);
            group->Entries.push_back(&entry);
        }
    }
    // The index follows the loop above: 0 is Friends and 1 is Search.
    bool Selected(int i) const { return !group->Entries[static_cast<std::size_t>(i)]->IsOff(); }

    UIToggleGroup* group = nullptr;
    std::vector<std::string> toggled;
};

TEST(UIToggleGroup, ATapOnAnUnselectedTabSelectsItAloneAndTheSelectedOneRaisesNothing)
{
    Tabs t;
    t.ui.Run([&]() -> Task {
        co_await t.ui.Frames(1);
        co_await t.ui.Tap("Search/Off");
        EXPECT_FALSE(t.Selected(0));
        EXPECT_TRUE(t.Selected(1));
        EXPECT_EQ(t.toggled, std::vector<std::string>{"Search"});

        co_await t.ui.Tap("Search/On");
        co_await t.ui.TapAt({540, 1700}); // between the tabs: the group's own background
        EXPECT_TRUE(t.Selected(1));
        EXPECT_EQ(t.toggled.size(), 1u) << "the selected tab and the background raise no toggle";

        co_await t.ui.Tap("Friends/Off");
        EXPECT_TRUE(t.Selected(0));
        EXPECT_FALSE(t.Selected(1));
        EXPECT_EQ(t.toggled, (std::vector<std::string>{"Search", "Friends"}));
    });
}

} // namespace
} // namespace quadlo::ui
