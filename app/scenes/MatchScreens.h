#pragma once

namespace quadlo::engine {
class Node;
class Scene;
} // namespace quadlo::engine

namespace quadlo::app::scenes {

// The match scene's screens over the field: the overlay with the players, their timers, the
// pot, the countdown and the give-up menu; the result overlay; the game-over screen with its
// gold, video offer and quit button; the level-up and loot overlays.
class MatchScreens {
public:
    // The canvas draws above the field's touch area, whose touches its overlays let through.
    static constexpr int SortOrder = 10;

    static void Build(engine::Node& root);
    // The match scene "InGame" as it is shown: its field and board (InGameScene) with these
    // screens over them.
    static void BuildMatchScene(engine::Scene& scene);
};

} // namespace quadlo::app::scenes
