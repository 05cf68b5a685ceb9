/*
 * Hands a scene's marker the state machine through the scene's container; its Start then begins
 * the machine, and does nothing if none was handed over.
 */
#include "core/SceneState.h"

#include "core/Container.h"
#include "core/IStateMachine.h"
#include "engine/Scene.h"

namespace quadlo::core {

void SceneState::Start()
{
    if (_stateMachine)
        _stateMachine->Begin(sceneState);
}

void SceneState::Bind(Container& container, engine::Scene& scene)
{
    if (auto* marker = scene.FindComponent<SceneState>())
        container.BindInstance(*marker).AsSelf().WithInit(
            [](SceneState& s, Container& c) { s.Init(c.Resolve<IStateMachine>()); });
}

} // namespace quadlo::core
