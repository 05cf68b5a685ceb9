/*
 * Sends a heavy pulse to the device when the store has vibration enabled, asking afresh so that a
 * changed setting applies immediately.
 */
#include "view/HapticEffects.h"

#include "core/LocalStoreController.h"

namespace quadlo::view {

HapticEffects::HapticEffects(core::LocalStoreController& localStorage, engine::IHapticDevice& device)
    : _localStorage(localStorage), _device(device)
{}

void HapticEffects::Impact()
{
    if (_localStorage.VibrationEnabled()) {
        _device.Pulse(engine::HapticPulse::Heavy);
    }
}

} // namespace quadlo::view
