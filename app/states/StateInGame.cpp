/*
 * Requests the match scene before raising IsRunning, and clears the flag when the state exits.
 */
#include "app/states/StateInGame.h"

#include "core/ISceneLoader.h"
#include "core/Models.h"

namespace quadlo::app {

void StateInGame::Enter()
{
    _sceneLoader.LoadScene(core::Scene::InGame);
    _gameState.IsRunning = true;
}

void StateInGame::Exit()
{
    _gameState.IsRunning = false;
}

} // namespace quadlo::app
