/*
 * Checks that the recording haptic device keeps a bounded queue of the latest pulses while its
 * total goes on counting.
 */
#include "platform/headless/RecordingHapticDevice.h"

#include <gtest/gtest.h>

namespace quadlo::platform {
namespace {

using engine::HapticPulse;

TEST(RecordingHapticDevice, ALongRunKeepsTheLatestPulsesAndCountsAll)
{
    RecordingHapticDevice device;
    device.Pulse(HapticPulse::Light);
    EXPECT_EQ(device.Pulses(), (std::deque<HapticPulse>{HapticPulse::Light}));

    // One Light and PulseLimit + 5 Heavy pulses overfill the queue by six, so Light must be gone
    // from the front.
    const int pulses = static_cast<int>(RecordingHapticDevice::PulseLimit) + 5;
    for (int i = 0; i < pulses; ++i) {
        device.Pulse(HapticPulse::Heavy);
    }
    EXPECT_EQ(device.Pulses().size(), RecordingHapticDevice::PulseLimit);
    EXPECT_EQ(device.Pulses().front(), HapticPulse::Heavy);
    EXPECT_EQ(device.PulseCount(), pulses + 1);
}

} // namespace
} // namespace quadlo::platform
