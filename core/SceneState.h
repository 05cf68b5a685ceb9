#pragma once

#include "core/AppStates.h"
#include "engine/Component.h"

namespace quadlo::engine {
class Scene;
}

namespace quadlo::core {

class Container;
class IStateMachine;

// The marker every scene carries: the application state the scene belongs to. When the scene
// starts it begins the state machine in that state, which only the first marker of a run
// does; later markers find the machine running.
class SceneState : public engine::ClonableComponent<SceneState> {
public:
    explicit SceneState(GameState state = GameState::Invalid) : sceneState(state) {}

    void Init(IStateMachine& stateMachine) { _stateMachine = &stateMachine; }
    void Start() override;

    // Registers the scene's marker, if it has one, with the scene's container so that it
    // receives the state machine.
    static void Bind(Container& container, engine::Scene& scene);

    GameState sceneState;

private:
    IStateMachine* _stateMachine = nullptr;
};

} // namespace quadlo::core
