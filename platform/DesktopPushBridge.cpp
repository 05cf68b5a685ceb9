/*
 * Holds the answer under a mutex until a tick finds it, then reports the token on the ticking
 * thread.
 */
#include "platform/DesktopPushBridge.h"

namespace quadlo::platform {

DesktopPushBridge::DesktopPushBridge(IPushRegistration& registration, std::optional<std::string> token)
    : _registration(registration)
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
        // Copied out so that SetPushID runs without the mutex held.
        token = _token;
    }
    // Set for an empty answer too, so a later token is not reported.
    _tokenFetched = true;
    if (token && !token->empty())
        _registration.SetPushID(PushPlatform, *token);
}

} // namespace quadlo::platform
