#pragma once

#include "core/AppStates.h"

namespace quadlo::core {

class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    // Replaces the current scene with `scene` unless that scene is already shown (or about
    // to be). The switch happens at the end of the frame. Asking for the shown scene while
    // another is on its way drops that load: the last request wins.
    virtual void LoadScene(Scene scene) = 0;
};

} // namespace quadlo::core
