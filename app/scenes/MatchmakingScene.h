#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app::scenes {

// The scene "Matchmaking": the waiting screen with the device's player, a placeholder opponent
// until the real one is found, the stakes and the pot; when the opponent arrives the stakes
// fly into the pot and the match begins.
class MatchmakingScene {
public:
    static void Build(engine::Scene& scene);
    // The scene's marker, its sounds and its views' collaborators.
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app::scenes
