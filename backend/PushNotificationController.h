#pragma once

#include "backend/Lifetime.h"
#include "platform/IPushRegistration.h"
#include "protocol/Account.h"

#include <string>

namespace quadlo::core {
class SignalBus;
struct ApiEvent;
} // namespace quadlo::core

namespace quadlo::backend {

class IBackendApi;

// Registers the device's push token with the server once the player is logged in: a token
// reported before login waits for the next login, and one that failed to go out is sent again
// at the next login. Application-wide; main thread only.
class PushNotificationController final : public platform::IPushRegistration {
public:
    PushNotificationController(IBackendApi& api, core::SignalBus& bus);
    PushNotificationController(const PushNotificationController&) = delete;
    PushNotificationController& operator=(const PushNotificationController&) = delete;
    ~PushNotificationController() override;

    // Called by the platform's push bridge with the platform's name and the token.
    void SetPushID(const std::string& platform, const std::string& id) override;
    // Forgets a waiting token.
    void Clear();

    // The token waiting to be sent; empty fields when none waits.
    const wire::PushID& Cached() const { return _cachedPushId; }

private:
    void OnApiEvent(const core::ApiEvent& event);
    void SendUpdate();

    IBackendApi& _api;
    core::SignalBus& _bus;
    wire::PushID _cachedPushId;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
