#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The in-game scene's free play: no input restriction and no guide.
class StageInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
