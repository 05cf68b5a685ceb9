#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The connecting scene: its controller logs in and leaves for the menu once the account arrived.
class ConnectingInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
