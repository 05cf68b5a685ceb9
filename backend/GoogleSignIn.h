#pragma once

#include "backend/ISocialLogin.h"

#include <string>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::backend {

// Google sign-in. The platform reports a sign-in's outcome through OnSuccess and OnError;
// this desktop build has no Google sign-in, so Authenticate reports StatusNotAvailable at once
// and the player stays without linked account. Application-wide; main thread only.
class GoogleSignIn final : public ISocialLogin {
public:
    // The sign-in service is missing on this device.
    static constexpr int StatusNotAvailable = 16;

    explicit GoogleSignIn(core::SignalBus& signalBus) : _signalBus(signalBus) {}

    void Authenticate() override;
    std::string GetId() const override { return _id; }

    // Keeps the signed-in account's id and sends SocialLogin.
    void OnSuccess(const std::string& id);
    // Only logged: the player may link an account another time.
    void OnError(int status);

private:
    core::SignalBus& _signalBus;
    std::string _id;
};

} // namespace quadlo::backend
