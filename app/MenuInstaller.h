#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The home menu scene. Its resume-a-running-match controller comes with the server client.
class MenuInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
