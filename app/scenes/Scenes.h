#pragma once

#include <string_view>

namespace quadlo::engine {
class SceneRegistry;
}

namespace quadlo::app::scenes {

// The scene the platform shows at launch; its marker starts the application in Splash.
inline constexpr std::string_view StartScene = "Start";
// The scene a too-old build restarts into.
inline constexpr std::string_view ErrorScene = "Error";

// Registers the start-up scene, every scene of the Scene enumeration and "Error".
void RegisterScenes(engine::SceneRegistry& registry);

} // namespace quadlo::app::scenes
