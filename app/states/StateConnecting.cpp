/*
 * Loads the connecting scene on entry; leaving runs no handler here.
 */
#include "app/states/StateConnecting.h"

#include "core/ISceneLoader.h"

namespace quadlo::app {

void StateConnecting::Enter()
{
    _sceneLoader.LoadScene(core::Scene::Connecting);
}

} // namespace quadlo::app
