#pragma once

#include <chrono>
#include <string>

namespace quadlo::core {

// The device's local notifications: reminders shown by the system at a later time, while the
// game is in the background. Main thread only.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;

    // Cancels every scheduled and shown notification of the game.
    virtual void Clear() = 0;
    // Shows the notification after `delay`; a delay of 0 or less shows it at once.
    virtual void Schedule(const std::string& title, const std::string& text, std::chrono::seconds delay) = 0;
    virtual void ScheduleNow(const std::string& title, const std::string& text) = 0;
};

} // namespace quadlo::core
