/*
 * Feeds one UIOnlineStatus a table of ages and checks, after each SetStatus call, which of its two
 * nodes is active and what the label reads. The component is reused from row to row, so a row also
 * has to undo the state the previous one left. Times are in nanoseconds, counted back from a fixed
 * present.
 */
#include "ui/UIOnlineStatus.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quadlo::ui {
namespace {

// 60 seconds of 10^9 nanoseconds.
constexpr std::int64_t Minute = 60'000'000'000;
constexpr std::int64_t Hour = 60 * Minute;

TEST(UIOnlineStatus, ShowsOnlineForFiveMinutesThenWhenThePlayerWasLastSeen)
{
    // Rows sit close to the switches: 4 min is online and 5 is not, 7 reads "recently" and 10 a
    // number, and one nanosecond short of 48 h is still 1 day.
    const struct {
        std::int64_t ago;
        bool online;
        std::string text;
    } cases[] = {
        {-3 * Minute, true, "Seen: 0 min ago."}, // a stamp ahead of this clock
        {4 * Minute, true, "Seen: 4 min ago."}, // filled, though hidden
        {5 * Minute, false, "Seen: recently."},     {7 * Minute, false, "Seen: recently."},
        {10 * Minute, false, "Seen: 10 min ago."},  {59 * Minute, false, "Seen: 59 min ago."},
        {90 * Minute, false, "Seen: 1 hour ago."},  {2 * Hour, false, "Seen: 2 hours ago."},
        {3 * Hour, false, "Seen: 3 hours ago."},    {30 * Hour, false, "Seen: 1 day ago."},
        {48 * Hour - 1, false, "Seen: 1 day ago."}, {49 * Hour, false, "Seen: 2 days ago."},
    };
    engine::Node root("Status");
    engine::Node& text = root.AddChild("LastSeen");
    engine::Node& online = root.AddChild("Online");
    auto& status = root.AddComponent<UIOnlineStatus>();
    status.TextLastSeen = &text.AddComponent<engine::ui::Label>("", 32.0f);
    status.Online = &online;
    // Handed in as the present, so no result hangs on the real clock.
    const std::int64_t now = 1'800'000'000'000'000'000;
    for (const auto& c : cases) {
        status.SetStatus(now, now - c.ago);
        EXPECT_EQ(online.ActiveSelf(), c.online) << c.ago / Minute << " min";
        EXPECT_EQ(text.ActiveSelf(), !c.online) << c.ago / Minute << " min";
        EXPECT_EQ(status.TextLastSeen->Text(), c.text) << c.ago / Minute << " min";
    }
}

} // namespace
} // namespace quadlo::ui
