#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The scene a too-old build restarts into: it binds nothing and tells the player to update in
// an alert drawn in the window, whose button ends the game (this build can do nothing else).
class ErrorSceneInstaller {
public:
    static constexpr const char* AlertName = "ErrorAlert";
    static constexpr const char* AlertTitle = "error";
    static constexpr const char* AlertText = "version incompatible, please update";
    static constexpr const char* AlertButton = "OK";

    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
