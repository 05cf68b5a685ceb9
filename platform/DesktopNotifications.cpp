/*
 * Keeps pending reminders in memory, each with its due time, and on a tick hands those that have
 * come due to the display.
 */
#include "platform/DesktopNotifications.h"

#include "engine/Time.h"
#include "platform/IReminderDisplay.h"

namespace quadlo::platform {

DesktopNotifications::DesktopNotifications(const engine::Time& time, IReminderDisplay& display)
    : _time(time), _display(display)
{}

void DesktopNotifications::Clear()
{
    _scheduled.clear();
    _display.WithdrawAll();
}

void DesktopNotifications::Schedule(const std::string& title, const std::string& text, std::chrono::seconds delay)
{
    // The delay becomes a moment on the real clock: 60 seconds asked for at 12.5 is due at 72.5.
    _scheduled.push_back({title, text, _time.RealTimeSinceStart() + static_cast<double>(delay.count())});
}

void DesktopNotifications::ScheduleNow(const std::string& title, const std::string& text)
{
    Schedule(title, text, std::chrono::seconds(0));
}

void DesktopNotifications::Tick(double)
{
    const double now = _time.RealTimeSinceStart();
    std::vector<Reminder> due;
    // Due reminders leave the list before the first Show, so each is shown once.
    std::erase_if(_scheduled, [&](const Reminder& r) {
        if (r.due > now)
            return false;
        due.push_back(r);
        return true;
    });
    for (const auto& r : due)
        _display.Show(r.title, r.text);
}

} // namespace quadlo::platform
