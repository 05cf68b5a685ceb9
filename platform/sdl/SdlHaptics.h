#pragma once

#include <memory>

#include "engine/HapticDevice.h"

namespace quadlo::platform {

// Impact pulses as short rumbles of SDL's first haptic device. Without a device that can
// rumble, pulses do nothing. Main thread only.
class SdlHaptics final : public engine::IHapticDevice {
public:
    SdlHaptics();
    ~SdlHaptics() override;

    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool HasDevice() const;

    void Pulse(engine::HapticPulse pulse) override;

private:
    struct Device;
    std::unique_ptr<Device> _device;
};

} // namespace quadlo::platform
