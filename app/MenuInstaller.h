#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The home menu scene: its screens' services, and the controller that takes the player back
// into a match that is still running.
class MenuInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

// The controller that resumes a running match once the own account arrived; the connecting
// scene has it too.
void BindJumpToRunningGame(core::Container& container);

} // namespace quadlo::app
