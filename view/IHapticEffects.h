#pragma once

namespace quadlo::view {

// The game's haptic feedback; obeys the player's vibration setting at the moment of the call.
// Main thread only.
class IHapticEffects {
public:
    virtual ~IHapticEffects() = default;

    // One heavy impact pulse.
    virtual void Impact() = 0;
};

} // namespace quadlo::view
