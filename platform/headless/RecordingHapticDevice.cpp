/*
 * Appends each pulse to a bounded queue, dropping the oldest when full, while the separate total
 * goes on counting.
 */
#include "platform/headless/RecordingHapticDevice.h"

namespace quadlo::platform {

void RecordingHapticDevice::Pulse(engine::HapticPulse pulse)
{
    if (_pulses.size() == PulseLimit) {
        _pulses.pop_front();
    }
    _pulses.push_back(pulse);
    ++_count;
}

} // namespace quadlo::platform
