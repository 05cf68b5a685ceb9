#pragma once

namespace quadlo::core {
class ISceneLoader;
namespace model {
struct GameState;
}
} // namespace quadlo::core

namespace quadlo::app {

// InGame: shows the match scene; the GameState model says a match runs exactly while here.
class StateInGame {
public:
    StateInGame(core::ISceneLoader& sceneLoader, core::model::GameState& gameState)
        : _sceneLoader(sceneLoader), _gameState(gameState)
    {}

    void Enter();
    void Exit();

private:
    core::ISceneLoader& _sceneLoader;
    core::model::GameState& _gameState;
};

} // namespace quadlo::app
