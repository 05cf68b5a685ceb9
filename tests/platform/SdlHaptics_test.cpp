#include "platform/sdl/SdlHaptics.h"

#include <gtest/gtest.h>

namespace quadlo::platform {
namespace {

// Build machines have no haptic hardware: the device must say so and pulses must be harmless.
TEST(SdlHaptics, WithoutHapticHardwarePulsesDoNothing)
{
    SdlHaptics haptics;
    if (haptics.HasDevice()) {
        GTEST_SKIP() << "this machine has a haptic device";
    }
    for (auto pulse : {engine::HapticPulse::Light, engine::HapticPulse::Medium, engine::HapticPulse::Heavy}) {
        haptics.Pulse(pulse);
    }
}

} // namespace
} // namespace quadlo::platform
