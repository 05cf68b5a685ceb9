#pragma once

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::app {

class StateMenu;

// GameOver: the match scene stays and plays its game-over animation; the next home menu opens
// the stage selection.
class StateGameover {
public:
    StateGameover(core::SignalBus& bus, StateMenu& menu) : _bus(bus), _menu(menu) {}

    void Enter();
    void Exit();

private:
    core::SignalBus& _bus;
    StateMenu& _menu;
};

} // namespace quadlo::app
