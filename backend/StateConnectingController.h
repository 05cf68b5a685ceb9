#pragma once

#include "core/Lifecycle.h"

namespace quadlo::core {
class IStateMachine;
class LocalStoreController;
class SignalBus;
struct ApiEvent;
} // namespace quadlo::core

namespace quadlo::backend {

class Login;
namespace model {
struct Profile;
}

// The connecting scene's controller: starts the first login and, once the own account has
// arrived, leaves Connecting for the menu, or stays when a match is running (the matchmaking
// side resumes it). Scene service; main thread only.
class StateConnectingController final : public core::IInitializable {
public:
    StateConnectingController(core::SignalBus& bus, Login& login, core::LocalStoreController& store,
                              const model::Profile& profile, core::IStateMachine& stateMachine, int buildNumber)
        : _bus(bus), _login(login), _store(store), _profile(profile), _stateMachine(stateMachine),
          _buildNumber(buildNumber)
    {}
    StateConnectingController(const StateConnectingController&) = delete;
    StateConnectingController& operator=(const StateConnectingController&) = delete;
    ~StateConnectingController() override;

    void Initialize() override;

private:
    void OnApiEvent(const core::ApiEvent& event);

    core::SignalBus& _bus;
    Login& _login;
    core::LocalStoreController& _store;
    const model::Profile& _profile;
    core::IStateMachine& _stateMachine;
    int _buildNumber;
};

} // namespace quadlo::backend
