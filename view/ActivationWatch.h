#pragma once

#include "engine/Time.h"

#include <cstdint>

namespace quadlo::view {

// Tells a component, in its Update, that its object has just become active: the first update,
// or the first after frames in which it was not updated (it or a parent was inactive).
class ActivationWatch {
public:
    bool JustActivated(const engine::Time& time)
    {
        const bool activated = !_seen || time.FrameCount() > _lastFrame + 1;
        _seen = true;
        _lastFrame = time.FrameCount();
        return activated;
    }

private:
    bool _seen = false;
    std::uint64_t _lastFrame = 0;
};

} // namespace quadlo::view
