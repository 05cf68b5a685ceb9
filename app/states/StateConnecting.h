#pragma once

namespace quadlo::core {
class ISceneLoader;
}

namespace quadlo::app {

// Connecting: shows the connecting scene, whose controllers log in and wait for the account.
class StateConnecting {
public:
    explicit StateConnecting(core::ISceneLoader& sceneLoader) : _sceneLoader(sceneLoader) {}

    void Enter();

private:
    core::ISceneLoader& _sceneLoader;
};

} // namespace quadlo::app
