#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app {

// The connecting scene. Its login and resume-a-running-match controllers come with the server client.
class ConnectingInstaller {
public:
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app
