#pragma once

namespace quadlo::core {
class SignalBus;
struct AppFocus;
} // namespace quadlo::core

namespace quadlo::backend {

class IBackendApi;

// Tells the server whether the player is looking: 1 when the app comes to the front, 0 when
// it leaves, for the stored user id whatever the login state. Application-wide.
class Focus {
public:
    Focus(core::SignalBus& signalBus, IBackendApi& api);
    Focus(const Focus&) = delete;
    Focus& operator=(const Focus&) = delete;
    ~Focus();

private:
    void OnAppFocus(const core::AppFocus& focus);

    core::SignalBus& _signalBus;
    IBackendApi& _api;
};

} // namespace quadlo::backend
