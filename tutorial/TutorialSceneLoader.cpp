/*
 * Loads a tutorial scene by handing its number, less one, to the general scene loader.
 */
#include "tutorial/TutorialSceneLoader.h"

#include "core/AppStates.h"
#include "core/ISceneLoader.h"

namespace quadlo::tutorial {

void TutorialSceneLoader::Load(int scene)
{
    _sceneLoader.LoadScene(static_cast<core::Scene>(scene - 1));
}

} // namespace quadlo::tutorial
