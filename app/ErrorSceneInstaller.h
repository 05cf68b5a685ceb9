#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The scene a too-old build restarts into: it binds nothing and tells the player to update.
class ErrorSceneInstaller {
public:
    static constexpr const char* AlertTitle = "error";
    static constexpr const char* AlertText = "version incompatible, please update";

    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
