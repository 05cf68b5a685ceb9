#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The connecting scene: its controllers log in and, once the account arrived, leave for the
// menu or resume the match that is still running.
class ConnectingInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
