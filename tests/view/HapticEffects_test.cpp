/*
 * Checks that impacts reach the haptic device as heavy pulses and that the stored vibration
 * setting can silence them, using a real store in a temporary folder.
 */
#include "view/HapticEffects.h"

#include <gtest/gtest.h>

#include "core/LocalStoreController.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "tests/view/TempFolder.h"

namespace quadlo::view {
namespace {

using engine::HapticPulse;

TEST(HapticEffects, ImpactIsOneHeavyPulseWhileVibrationIsOn)
{
    fixtures::TempFolder folder;
    core::LocalStoreController store(folder.Path());
    platform::RecordingHapticDevice device;
    HapticEffects haptics(store, device);

    // Nothing is set beforehand, so this relies on vibration being on in a fresh store.
    haptics.Impact();
    haptics.Impact();
    EXPECT_EQ(device.Pulses(), (std::deque<HapticPulse>{HapticPulse::Heavy, HapticPulse::Heavy}));
}

TEST(HapticEffects, SwitchingVibrationOffStopsTheNextPulseWithoutARestart)
{
    fixtures::TempFolder folder;
    core::LocalStoreController store(folder.Path());
    platform::RecordingHapticDevice device;
    HapticEffects haptics(store, device);

    store.SetVibrationEnabled(false);
    haptics.Impact();
    EXPECT_EQ(device.PulseCount(), 0);

    // The same object is kept, so the setting must take effect after construction.
    store.SetVibrationEnabled(true);
    haptics.Impact();
    EXPECT_EQ(device.PulseCount(), 1);
}

} // namespace
} // namespace quadlo::view
