#pragma once

#include <cstddef>
#include <deque>

#include "engine/HapticDevice.h"

namespace quadlo::platform {

// The haptics of headless runs: no hardware, a record of the pulses asked for.
// Keeps the latest PulseLimit pulses and counts all of them, so a long run stays small.
class RecordingHapticDevice final : public engine::IHapticDevice {
public:
    static constexpr std::size_t PulseLimit = 1024;

    void Pulse(engine::HapticPulse pulse) override;

    // The latest pulses, oldest first.
    const std::deque<engine::HapticPulse>& Pulses() const { return _pulses; }
    int PulseCount() const { return _count; }
    void ClearPulses() { _pulses.clear(); }

private:
    std::deque<engine::HapticPulse> _pulses;
    int _count = 0;
};

} // namespace quadlo::platform
