#pragma once

#include "tutorial/ITutorialSceneLoader.h"

namespace quadlo::core {
class ISceneLoader;
}

namespace quadlo::tutorial {

// Tutorial scene n is the scene enumeration's value n - 1 ("Tutorial3" is 2).
class TutorialSceneLoader final : public ITutorialSceneLoader {
public:
    explicit TutorialSceneLoader(core::ISceneLoader& sceneLoader) : _sceneLoader(sceneLoader) {}

    void Load(int scene) override;

private:
    core::ISceneLoader& _sceneLoader;
};

} // namespace quadlo::tutorial
