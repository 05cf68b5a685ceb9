#pragma once

namespace quadlo::tutorial {

// Shows another tutorial scene by its number (2 to 5).
class ITutorialSceneLoader {
public:
    virtual ~ITutorialSceneLoader() = default;
    virtual void Load(int scene) = 0;
};

} // namespace quadlo::tutorial
