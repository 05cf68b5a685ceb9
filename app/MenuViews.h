#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Component;
}

namespace quadlo::app {

// The collaborators of the menu screens (home screen, menu bar, gold, stage selection,
// toasts, safe areas, closable screens), from the scene's container.
class MenuViews {
public:
    // Gives `component` its Init when it is one of these screens' views; false otherwise.
    static bool Inject(engine::Component& component, core::Container& container);
};

} // namespace quadlo::app
