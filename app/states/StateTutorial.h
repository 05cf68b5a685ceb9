#pragma once

namespace quadlo::core {
class ISceneLoader;
class LocalStoreController;
} // namespace quadlo::core

namespace quadlo::app {

// Tutorial: shows the first tutorial scene; leaving the state marks the tutorial as played.
class StateTutorial {
public:
    StateTutorial(core::ISceneLoader& sceneLoader, core::LocalStoreController& store)
        : _sceneLoader(sceneLoader), _store(store)
    {}

    void Enter();
    void Exit();

private:
    core::ISceneLoader& _sceneLoader;
    core::LocalStoreController& _store;
};

} // namespace quadlo::app
