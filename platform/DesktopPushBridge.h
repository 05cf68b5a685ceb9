#pragma once

#include "core/Lifecycle.h"
#include "platform/IPushRegistration.h"

#include <mutex>
#include <optional>
#include <string>

namespace quadlo::platform {

// The push bridge of machines without a push-message service (desktops, headless runs): the
// service's token, if one is handed over with OnToken (any thread), is reported to the push
// registration on the next frame, once per run, as the phone bridges do. Without a token
// nothing is registered.
class DesktopPushBridge final : public core::ITickable {
public:
    static constexpr const char* PushPlatform = "fcm";

    explicit DesktopPushBridge(IPushRegistration& registration, std::optional<std::string> token = std::nullopt);

    // The push service's answer: a token, or none when it could not give one.
    void OnToken(std::optional<std::string> token);

    void Tick(double deltaSeconds) override;

    bool TokenFetched() const { return _tokenFetched; }

private:
    IPushRegistration& _registration;
    std::mutex _mutex;
    bool _initialised = false; // the service has answered
    std::optional<std::string> _token;
    bool _tokenFetched = false;
};

} // namespace quadlo::platform
