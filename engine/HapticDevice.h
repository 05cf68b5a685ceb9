#pragma once

namespace quadlo::engine {

// Impact pulses of rising strength, as phones offer them.
enum class HapticPulse {
    Light = 0,
    Medium = 1,
    Heavy = 2,
};

// The device's haptic facility. Main thread only.
class IHapticDevice {
public:
    virtual ~IHapticDevice() = default;

    // One short impact pulse. A device without such pulses does nothing: a long plain
    // vibration would feel wrong for a tap.
    virtual void Pulse(HapticPulse pulse) = 0;
};

} // namespace quadlo::engine
