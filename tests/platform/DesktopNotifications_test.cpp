#include "platform/DesktopNotifications.h"

#include "engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::platform {
namespace {

TEST(DesktopNotifications, AReminderShowsOnceItsTimeHasComeUnlessClearedBefore)
{
    double real = 0;
    engine::Time time([&] { return real; });
    std::vector<std::string> shown;
    DesktopNotifications notifications(time,
                                       [&](const std::string& title, const std::string&) { shown.push_back(title); });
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
    EXPECT_EQ(shown, std::vector<std::string>{"now"});
    frameAt(599);
    EXPECT_EQ(shown, std::vector<std::string>{"now"});
    frameAt(601);
    EXPECT_EQ(shown, (std::vector<std::string>{"now", "soon"}));
    notifications.Clear();
    frameAt(90000);
    EXPECT_EQ(shown, (std::vector<std::string>{"now", "soon"})) << "cleared on return";
}

} // namespace
} // namespace quadlo::platform
