/*
 * Keeps the scheduled reminders in step with the application's focus, from the subscription in the
 * constructor to its removal in the destructor.
 */
#include "ui/LocalNotifications.h"

#include "backend/ResourceController.h"
#include "core/ILocalNotifications.h"
#include "core/SignalBus.h"
#include "core/Signals.h"

namespace quadlo::ui {

LocalNotifications::LocalNotifications(core::SignalBus& bus, core::ILocalNotifications& notifications,
                                       backend::ResourceController& resources)
    : _bus(bus), _notifications(notifications), _resources(resources)
{
    _bus.Subscribe<core::AppFocus>(this, &LocalNotifications::OnAppFocus);
}

LocalNotifications::~LocalNotifications()
{
    _bus.UnsubscribeAll(this);
}

void LocalNotifications::OnAppFocus(const core::AppFocus& focus)
{
    // Cleared on both kinds of change, before the early return, so that reminders neither outlast
    // a return to the game nor pile up.
    _notifications.Clear();
    if (focus.focus)
        return;
    // A claim due in 1800 seconds is announced after 1800 seconds, one already due after 3600.
    const std::chrono::seconds freeGold =
        _resources.CanClaim() ? DueAlreadyDelay : std::chrono::seconds(_resources.SecondsUntilClaim());
    _notifications.Schedule("Free gold is waiting for you!", "Claim your free gold boost now.", freeGold);
    _notifications.Schedule("Your cubes miss you.", "Claim your free gold boost now.", CubesDelay);
}

} // namespace quadlo::ui
