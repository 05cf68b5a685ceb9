/*
 * Checks that scheduled reminders reach the display when the engine's time passes them, and that
 * clearing drops both kinds. A variable stands in for real time, so a day passes in a few frames.
 */
#include "platform/DesktopNotifications.h"

#include "engine/Time.h"
#include "platform/IReminderDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::platform {
namespace {

// What the desktop would show: the titles on the screen now.
struct RecordingDisplay final : IReminderDisplay {
    void Show(const std::string& title, const std::string&) override { shown.push_back(title); }
    void WithdrawAll() override { shown.clear(); }
    std::vector<std::string> shown;
};

TEST(DesktopNotifications, AReminderShowsOnceItsTimeHasComeAndClearingTakesBackScheduledAndShownOnes)
{
    double real = 0;
    engine::Time time([&] { return real; });
    RecordingDisplay display;
    DesktopNotifications notifications(time, display);
    // `real` must be set before BeginFrame, which takes the frame's time from it. Tick gets a
    // delta of 0, so due times must come from Time.
    const auto frameAt = [&](double seconds) {
        real = seconds;
        time.BeginFrame();
        notifications.Tick(0);
    };
    frameAt(0);
    notifications.Schedule("soon", "", std::chrono::seconds(600));
    notifications.Schedule("later", "", std::chrono::seconds(86400));
    notifications.ScheduleNow("now", "");
    frameAt(1);
    EXPECT_EQ(display.shown, std::vector<std::string>{"now"});
    frameAt(599);
    EXPECT_EQ(display.shown, std::vector<std::string>{"now"});
    frameAt(601);
    EXPECT_EQ(display.shown, (std::vector<std::string>{"now", "soon"}));
    notifications.Clear();
    EXPECT_TRUE(display.shown.empty()) << "the shown reminders are taken back on return";
    // 90000 s is past the 86400 s at which "later" was due.
    frameAt(90000);
    EXPECT_TRUE(display.shown.empty()) << "and the scheduled ones never show";
}

} // namespace
} // namespace quadlo::platform
