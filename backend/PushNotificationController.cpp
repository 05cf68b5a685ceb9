#include "backend/PushNotificationController.h"

#include "backend/IBackendApi.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"

namespace quadlo::backend {

PushNotificationController::PushNotificationController(IBackendApi& api, core::SignalBus& bus) : _api(api), _bus(bus)
{
    _bus.Subscribe<core::ApiEvent>(this, &PushNotificationController::OnApiEvent);
}

PushNotificationController::~PushNotificationController()
{
    _bus.UnsubscribeAll(this);
}

void PushNotificationController::SetPushID(const std::string& platform, const std::string& id)
{
    _cachedPushId = {.id = id, .platform = platform};
    if (_api.IsLoggedIn())
        SendUpdate();
}

void PushNotificationController::Clear()
{
    _cachedPushId = {};
}

void PushNotificationController::OnApiEvent(const core::ApiEvent& event)
{
    if (event.kind == core::ApiEventType::Login && !_cachedPushId.platform.empty())
        SendUpdate();
}

void PushNotificationController::SendUpdate()
{
    const wire::PushID sent = _cachedPushId;
    // The REST client reports a failure; the token stays cached for the next login.
    _api.SetPushID(core::LocalStoreController::UniqueUserId(), sent)
        .Done(_lifetime.Guard([this, sent](const wire::Profile&) {
            // A token reported while this one was on its way still waits.
            if (_cachedPushId == sent)
                Clear();
        }),
              [](const core::Error&) {});
}

} // namespace quadlo::backend
