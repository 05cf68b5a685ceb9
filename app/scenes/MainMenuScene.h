#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::view {
class ObjectTemplates;
}

namespace quadlo::app::scenes {

// The scene "MainMenu": the home screen with the skin showcase and its 3D preview, the menu
// bar with profile, friends, settings and the gold, the stage carousel with its cross-faded
// backgrounds, and the toasts.
class MainMenuScene {
public:
    // The carousel's tuning.
    static constexpr float CardWidth = 640.0f;
    static constexpr float CardStep = 700.0f; // from one card's centre to the next
    static constexpr float Damping = 0.2f; // of the remaining distance per frame
    static constexpr float QuickSwipeSeconds = 0.3f;

    // The entry of the friends lists, made as the lists grow.
    static constexpr const char* FriendEntryTemplate = "friends/entry";

    static void Build(engine::Scene& scene);
    static void AddTemplates(view::ObjectTemplates& templates);
};

} // namespace quadlo::app::scenes
