#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The services of every match scene (the in-game scene and the tutorial scenes): turn,
// selection, drop, camera and game-over control, the server record and the shared aim, the rules, the match-scene
// models and the field's views. The scene's field must carry the board view (IBoardView) and the selection markers
// (ISelectionMarkers); a scene without them does not start. A UITouchDetector placed in the scene's UI receives the
// camera and the bus. The keys are read from the application's Presentation. The input restriction and the guide come
// from StageInstaller or the tutorial's installer.
class GameInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
