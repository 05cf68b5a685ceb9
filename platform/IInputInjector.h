#pragma once

#include "engine/Platform.h"

namespace quadlo::platform {

// Takes events from outside the window system, delivered with the platform's own at the next
// PollEvents: how bots and test drivers touch the game, headless or in a window.
class IInputInjector {
public:
    virtual ~IInputInjector() = default;
    // Any thread.
    virtual void Push(engine::PlatformEvent event) = 0;
    // Positions in pixels from the bottom-left corner, y up.
    void PushPointer(int pointerId, engine::ui::PointerAction action, float x, float y)
    {
        Push(engine::ui::PointerInput{pointerId, action, {x, y}});
    }
};

} // namespace quadlo::platform
