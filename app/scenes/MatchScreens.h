#pragma once

namespace quadlo::engine {
class Node;
class Scene;
} // namespace quadlo::engine

namespace quadlo::view {
class ObjectTemplates;
}

namespace quadlo::app::scenes {

// The match scene's screens over the field: the overlay with the players, their timers, the
// pot, the countdown and the give-up menu; the result overlay; the game-over screen with its
// gold, video offer and quit button; the level-up and loot overlays; the quick chat's button,
// menu and bubbles.
class MatchScreens {
public:
    // The canvas draws above the field's touch area, whose touches its overlays let through.
    static constexpr int SortOrder = 10;

    // The chat bubbles' templates and how long a bubble stays.
    static constexpr const char* BubbleLocal = "chat/local";
    static constexpr const char* BubbleRemote = "chat/remote";
    static constexpr float BubbleSeconds = 3.0f;

    static void Build(engine::Node& root);
    // The objects these screens create while they run: the chat bubbles.
    static void AddTemplates(view::ObjectTemplates& templates);
    // The match scene "InGame" as it is shown: its field and board (InGameScene) with these
    // screens over them.
    static void BuildMatchScene(engine::Scene& scene);
};

} // namespace quadlo::app::scenes
