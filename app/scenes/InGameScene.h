#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app::scenes {

// The match scene "InGame": the board with its cubes, markers and the current stage's field,
// and the cameras of the player panels' cubes.
class InGameScene {
public:
    static void Build(engine::Scene& scene);
    // The scene's marker, the stage catalogue with the fields it names, and the match.
    static void Install(core::Container& container, engine::Scene& scene);
    // The match without its catalogue: the sounds, the match services (GameInstaller with
    // StageInstaller) and the views. Needs view::StageDB and view::ObjectTemplates in the chain.
    static void InstallMatch(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app::scenes
