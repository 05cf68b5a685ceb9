#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The loading scene (and the start-up scene, which is built the same way): only its marker.
class SceneLoading {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
