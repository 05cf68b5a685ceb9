/*
 * Loads the Tutorial2 scene on entry; Exit sets the played mark unconditionally, however the state
 * was left.
 */
#include "app/states/StateTutorial.h"

#include "core/ISceneLoader.h"
#include "core/LocalStoreController.h"

namespace quadlo::app {

void StateTutorial::Enter()
{
    _sceneLoader.LoadScene(core::Scene::Tutorial2);
}

void StateTutorial::Exit()
{
    _store.SetTutorialPlayed(true);
}

} // namespace quadlo::app
