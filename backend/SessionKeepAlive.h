#pragma once

#include "core/Lifecycle.h"

#include <memory>

namespace quadlo::engine {
class Time;
}

namespace quadlo::backend {

class IBackendApi;
class Login;
struct Session;

// While logged in, validates the session every 30 s of real time and at the first frame after
// a reported request failure; a refused validation makes Login log in again.
// Application-wide; main thread only.
class SessionKeepAlive final : public core::ITickable {
public:
    static constexpr int SessionRefreshTimeout = 30; // seconds

    SessionKeepAlive(IBackendApi& api, Session& session, Login& login, const engine::Time& time);

    void Tick(double deltaSeconds) override;

private:
    struct Life {};

    IBackendApi& _api;
    Session& _session;
    Login& _login;
    const engine::Time& _time;
    double _lastValidation = 0; // real time since start
    std::shared_ptr<Life> _life = std::make_shared<Life>();
};

} // namespace quadlo::backend
