#pragma once

#include "engine/HapticDevice.h"
#include "view/IHapticEffects.h"

namespace quadlo::core {
class LocalStoreController;
}

namespace quadlo::view {

// Heavy impact pulses on the device's haptics, read against the "vib" setting at every call.
// Holds the store and the device by reference; both must outlive it. Main thread only.
class HapticEffects final : public IHapticEffects {
public:
    HapticEffects(core::LocalStoreController& localStorage, engine::IHapticDevice& device);

    void Impact() override;

private:
    core::LocalStoreController& _localStorage;
    engine::IHapticDevice& _device;
};

} // namespace quadlo::view
