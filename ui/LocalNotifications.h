#pragma once

#include <chrono>

namespace quadlo::backend {
class ResourceController;
}
namespace quadlo::core {
class ILocalNotifications;
class SignalBus;
struct AppFocus;
} // namespace quadlo::core

namespace quadlo::ui {

// The reminders of a game in the background: on every focus change the earlier ones are
// cancelled; on losing focus the free-gold reminder is scheduled for when the claim is due (an
// hour on when it is due already) and the cubes reminder for a day later. Application-wide.
class LocalNotifications {
public:
    static constexpr std::chrono::seconds DueAlreadyDelay{3600};
    static constexpr std::chrono::seconds CubesDelay{24 * 3600};

    LocalNotifications(core::SignalBus& bus, core::ILocalNotifications& notifications,
                       backend::ResourceController& resources);
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

private:
    void OnAppFocus(const core::AppFocus& focus);

    core::SignalBus& _bus;
    core::ILocalNotifications& _notifications;
    backend::ResourceController& _resources;
};

} // namespace quadlo::ui
