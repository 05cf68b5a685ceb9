/*
 * Checks how UISafeArea moves its panel's top and bottom edges away from an inset at the bottom of
 * the display, and that the safe area is logged once per process. Display sets up a device with a
 * chosen inset and size and puts the component on a panel; a frame then has to run before the
 * offsets are read. Offsets are in layout units, which equal pixels at 1080 by 1920.
 */
#include "ui/UISafeArea.h"

#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "tests/core/StoreFixture.h"
#include "tests/ui/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using engine::Task;

// A screen's root panel on a display whose safe area leaves `inset` pixels at the bottom.
struct Display : testing::ScreenFixture {
    explicit Display(int inset, int width = 1080, int height = 1920)
    {
        auto device = platform.Device();
        device.screenWidth = width;
        device.screenHeight = height;
        // This rectangle starts at the top, so the inset is simply missing from its height: 1920 -
        // 80 = 1840. The log record below counts y from the bottom and therefore gives 80 for the
        // same area.
        device.safeArea = {0, 0, device.screenWidth, device.screenHeight - inset};
        platform.SetDevice(device);
        panel = &Panel(canvas, "Screen");
        safe = &panel->AddComponent<UISafeArea>();
    }

    engine::ui::Element& Layout() const { return *panel->GetComponent<engine::ui::Element>(); }

    engine::Node* panel = nullptr;
    UISafeArea* safe = nullptr;
};

TEST(UISafeArea, TheBottomInsetMovesBothEdgesLessTheirMargins)
{
    struct Case {
        int inset;
        float bottom; // the bottom edge's rise
        float top; // the top edge's offset (down is negative)
    };
    // The bottom margin is 50 and the top one 60: an inset of 80 gives 80 - 50 = 30 and -(80 - 60)
    // = -20. At 55 the bottom still rises by 5, while the top stays at 0 and does not turn
    // positive.
    const Case cases[] = {{0, 0, 0}, {80, 30, -20}, {55, 5, 0}};
    for (const auto& c : cases) {
        Display d(c.inset);
        d.ui.Frame();
        EXPECT_FLOAT_EQ(d.Layout().OffsetMin().y, c.bottom) << c.inset;
        EXPECT_FLOAT_EQ(d.Layout().OffsetMax().y, c.top) << c.inset;
        EXPECT_FLOAT_EQ(d.Layout().OffsetMin().x, 0) << "the sides stay";
    }
}

TEST(UISafeArea, OnAWindowSmallerThanTheReferenceTheInsetCountsInUiUnits)
{
    // Half the reference: an 80-pixel bar is 160 units of the layout.
    Display d(80, 540, 960);
    d.ui.Frame();
    // 160 units less the margin of 50; the top edge below takes 160 - 60 = 100.
    EXPECT_FLOAT_EQ(d.Layout().OffsetMin().y, 110);
    EXPECT_FLOAT_EQ(d.Layout().OffsetMax().y, -100);
}

TEST(UISafeArea, TheSafeAreaIsLoggedOncePerProcessHoweverOftenPanelsShow)
{
    // The flag is static and outlasts a test, so it is reset here to make the result independent
    // of what ran earlier in the process.
    UISafeArea::WasLogged = false;
    core::testing::TempFolder folder;
    core::LocalStoreController store(folder.Path());
    Display d(80);
    backend::Logging logging(store, d.loop.GetTime(), {});
    std::vector<wire::LogMsg> records;
    logging.SetObserver([&](const wire::LogMsg& msg) {
        if (msg.msg == "safe-area")
            records.push_back(msg);
    });
    d.safe->Init(logging);
    Display other(80);
    other.safe->Init(logging);
    d.ui.Run([&]() -> Task {
        co_await d.ui.Frames(1);
        // Hiding and showing the panel again covers repeats by one component; the second display
        // covers another component in the same process.
        d.panel->SetActive(false);
        co_await d.ui.Frames(2);
        d.panel->SetActive(true);
        co_await d.ui.Frames(1);
    });
    other.ui.Frame();
    ASSERT_EQ(records.size(), 1u);
    const std::vector<wire::LogVar> said = {{"y", "80"}, {"yMin", "80"}, {"height", "1840"}};
    const auto& vars = records[0].vars;
    // Keeps the subtraction from end() below within the vector, since the comparison takes just
    // the last three entries.
    ASSERT_GE(vars.size(), said.size());
    EXPECT_EQ(std::vector<wire::LogVar>(vars.end() - static_cast<long>(said.size()), vars.end()), said)
        << "after the times every record carries";
}

} // namespace
} // namespace quadlo::ui
