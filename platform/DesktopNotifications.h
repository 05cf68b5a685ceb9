#pragma once

#include "core/ILocalNotifications.h"
#include "core/Lifecycle.h"

#include <string>
#include <vector>

namespace quadlo::engine {
class Time;
}

namespace quadlo::platform {

class IReminderDisplay;

// The desktop's local notifications: the game's own frame loop keeps running in the background
// and shows each reminder on `display` when its time on the real clock has come; clearing also
// takes back the ones shown. A reminder due after the game quits is dropped: nothing outlives
// the process. Application-wide; main thread only.
class DesktopNotifications final : public core::ILocalNotifications, public core::ITickable {
public:
    // `display` outlives this.
    DesktopNotifications(const engine::Time& time, IReminderDisplay& display);

    void Clear() override;
    void Schedule(const std::string& title, const std::string& text, std::chrono::seconds delay) override;
    void ScheduleNow(const std::string& title, const std::string& text) override;
    void Tick(double deltaSeconds) override;

private:
    struct Reminder {
        std::string title;
        std::string text;
        double due = 0; // real seconds since start
    };

    const engine::Time& _time;
    IReminderDisplay& _display;
    std::vector<Reminder> _scheduled;
};

} // namespace quadlo::platform
