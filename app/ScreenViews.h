#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Component;
}

namespace quadlo::app {

// The collaborators of the match and matchmaking screens (overlays, timers, result and
// game-over screens, ads offer, sounds on controls), from the scene's container.
class ScreenViews {
public:
    // Gives `component` its Init when it is one of these screens' views; false otherwise.
    static bool Inject(engine::Component& component, core::Container& container);
};

} // namespace quadlo::app
