#pragma once

#include "core/Lifecycle.h"
#include "match/Models.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine::ui {
class Keyboard;
}

namespace quadlo::match {

// The keyboard's match controls: held left and right arrows turn the camera (right wins when
// both are held), the down arrow drops. Match scene; main thread only.
class GameKeys : public core::ITickable {
public:
    GameKeys(core::SignalBus& bus, model::CamControls& controls, const engine::ui::Keyboard& keyboard);

    void Tick(double deltaSeconds) override;

private:
    core::SignalBus& _bus;
    model::CamControls& _controls;
    const engine::ui::Keyboard& _keyboard;
};

} // namespace quadlo::match
