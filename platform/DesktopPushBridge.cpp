#include "platform/DesktopPushBridge.h"

#include "backend/PushNotificationController.h"

namespace quadlo::platform {

DesktopPushBridge::DesktopPushBridge(backend::PushNotificationController& pushController,
                                     std::optional<std::string> token)
    : _pushController(pushController)
{
    if (token)
        OnToken(std::move(token));
}

void DesktopPushBridge::OnToken(std::optional<std::string> token)
{
    std::scoped_lock lock(_mutex);
    _token = std::move(token);
    _initialised = true;
}

void DesktopPushBridge::Tick(double)
{
    if (_tokenFetched)
        return;
    std::optional<std::string> token;
    {
        std::scoped_lock lock(_mutex);
        if (!_initialised)
            return;
        token = _token;
    }
    _tokenFetched = true;
    if (token && !token->empty())
        _pushController.SetPushID(PushPlatform, *token);
}

} // namespace quadlo::platform
