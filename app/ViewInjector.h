#pragma once

#include "view/IObjectFactory.h"

#include <string>

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Component;
class Node;
class Scene;
} // namespace quadlo::engine
namespace quadlo::view {
class ObjectTemplates;
}

namespace quadlo::app {

// Gives the view objects of a scene, and of the objects created while it runs, their
// collaborators from the scene's container: the one place that knows what each view needs.
// Lives in the scene container. Main thread only.
class ViewInjector final : public view::IObjectFactory {
public:
    ViewInjector(core::Container& container, const view::ObjectTemplates& templates);

    // Every view of the subtree receives its Init, depth first; objects the views create
    // meanwhile are not visited (their creator fills them in).
    void Inject(engine::Node& subtree);
    // Builds the template and fills in its views.
    engine::Node& Create(const std::string& name, engine::Node& parent) override;

    // Binds the injector (the scene's IObjectFactory) and the board view as the level preset,
    // and gives the scene's views their collaborators when the container starts, after the
    // services registered before. Needs view::ObjectTemplates and view::StageDB in the chain.
    static void Install(core::Container& container, engine::Scene& scene);

private:
    void InjectComponent(engine::Component& component);

    core::Container& _container;
    const view::ObjectTemplates& _templates;
};

} // namespace quadlo::app
