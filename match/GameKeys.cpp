/*
 * Turns the keyboard's state at each tick into the camera's current key and a drop input on the
 * signal bus.
 */
#include "match/GameKeys.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/ui/Keyboard.h"

namespace quadlo::match {

using engine::ui::Key;

GameKeys::GameKeys(core::SignalBus& bus, model::CamControls& controls, const engine::ui::Keyboard& keyboard)
    : _bus(bus), _controls(controls), _keyboard(keyboard)
{}

void GameKeys::Tick(double)
{
    // Cleared on each tick, so releasing the arrows ends the turn.
    _controls.CurrentKey = model::CamKey::None;
    if (_keyboard.IsHeld(Key::Left))
        _controls.CurrentKey = model::CamKey::Left;
    if (_keyboard.IsHeld(Key::Right))
        _controls.CurrentKey = model::CamKey::Right;
    if (_keyboard.WentDown(Key::Down))
        _bus.Fire(core::GameInput{core::InputType::Drop});
}

} // namespace quadlo::match
