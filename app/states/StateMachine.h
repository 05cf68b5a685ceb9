#pragma once

#include "core/AppStates.h"
#include "core/Fsm.h"
#include "core/IStateMachine.h"

#include <memory>

namespace quadlo::backend {
class Logging;
}
namespace quadlo::core {
class IPromiseTimer;
class ISceneLoader;
class LocalStoreController;
class SignalBus;
struct StateCommand;
} // namespace quadlo::core

namespace quadlo::app {

class StateConnecting;
class StateGameover;
class StateInGame;
class StateMatchmaking;
class StateMenu;
class StateTutorial;

// Leads the application through its states. Other services move it only with the signals
// StateNext and StateCommand or by calling Next/Command; refused commands change nothing and
// are not reported. Every accepted change is recorded as a "state-change" event.
// Application-wide; main thread only.
class StateMachine final : public core::IStateMachine {
public:
    using Machine = core::Fsm<core::GameState, core::StateCmd>;

    struct Handlers {
        StateInGame& inGame;
        StateMatchmaking& matchmaking;
        StateMenu& menu;
        StateConnecting& connecting;
        StateGameover& gameover;
        StateTutorial& tutorial;
    };

    // Subscribes to StateNext and StateCommand on `bus`.
    StateMachine(core::SignalBus& bus, core::ISceneLoader& sceneLoader, core::IPromiseTimer& timer,
                 backend::Logging& logging, core::LocalStoreController& store, Handlers handlers);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    ~StateMachine() override;

    // Creates the machine and moves it from Invalid to `state`; does nothing the second time.
    void Begin(core::GameState state) override;
    void Next() override;
    void Command(core::StateCmd cmd);

    // Invalid until Begin.
    core::GameState CurrentState() const;

private:
    void OnStateNext();
    void OnStateCommand(const core::StateCommand& signal);
    void EnterSplash();
    void EnterLoading();

    core::SignalBus& _bus;
    core::ISceneLoader& _sceneLoader;
    core::IPromiseTimer& _timer;
    backend::Logging& _logging;
    core::LocalStoreController& _store;
    Handlers _handlers;
    std::unique_ptr<Machine> _machine;
};

} // namespace quadlo::app
