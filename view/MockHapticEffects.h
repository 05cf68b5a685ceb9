#pragma once

#include "view/IHapticEffects.h"

namespace quadlo::view {

// No pulses for the development scenes, which run without a store or a device.
class MockHapticEffects final : public IHapticEffects {
public:
    void Impact() override {}
};

} // namespace quadlo::view
