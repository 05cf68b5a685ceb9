/*
 * Listens for changes of the notification model and hands new entries to a single toast.
 * _lastToast holds the time of the entry handled last and decides what counts as new.
 */
#include "ui/UIToasts.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"
#include "ui/UIToast.h"

namespace quadlo::ui {

void UIToasts::Init(core::SignalBus& bus, model::Notifactions& notifications)
{
    _bus = &bus;
    _modelNotifications = &notifications;
    _bus->Subscribe<core::ModelChange>(this, &UIToasts::OnModelChange);
}

void UIToasts::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIToasts::OnModelChange(const core::ModelChange& change)
{
    if (change.kind != core::ModelChange::Kind::Notifications || !_modelNotifications)
        return;
    // A copy: showing a toast must not be disturbed by a model changed meanwhile.
    const auto entries = _modelNotifications->Entries;
    // With _lastToast at 5 and times 7, 6, 9 in the list, 7 and 9 are shown; 6 is skipped because
    // 7 has raised the mark.
    for (const auto& entry : entries)
        if (entry.time > _lastToast)
            SetToast(entry);
}

void UIToasts::SetToast(const model::Notification& notification)
{
    _lastToast = notification.time;
    if (ToastAdmin)
        ToastAdmin->SetToast(notification);
}

} // namespace quadlo::ui
