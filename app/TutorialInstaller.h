#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Component;
class Scene;
} // namespace quadlo::engine

namespace quadlo::app {

// A tutorial scene's guide: the input restriction that the steps narrow (the only place where a
// refused drop is a signal, RestrictionTrigger), the step counter, the scene logics and the
// controller, and the collaborators of the tutorial's views. With GameInstaller in place of
// StageInstaller.
class TutorialInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
    // Gives `component` its Init when it is one of the tutorial's views; false otherwise.
    static bool InjectView(engine::Component& component, core::Container& container);
};

} // namespace quadlo::app
