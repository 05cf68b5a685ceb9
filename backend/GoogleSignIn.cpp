/*
 * Authenticate goes straight to OnError, so it ends with a log line and no SocialLogin signal.
 */
#include "backend/GoogleSignIn.h"

#include "core/Log.h"
#include "core/Signals.h"

namespace quadlo::backend {

void GoogleSignIn::Authenticate()
{
    OnError(StatusNotAvailable);
}

void GoogleSignIn::OnSuccess(const std::string& id)
{
    core::log::Info("GoogleSignIn.onSuccess: " + id);
    // Stored before the signal, so that a SocialLogin listener calling GetId gets the new id.
    _id = id;
    _signalBus.Fire(core::SocialLogin(core::ServiceType::GoogleSignIn));
}

void GoogleSignIn::OnError(int status)
{
    core::log::Info("GoogleSignIn.onError: " + std::to_string(status));
}

} // namespace quadlo::backend
