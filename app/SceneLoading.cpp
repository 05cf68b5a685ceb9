/*
 * Binds just the scene's state marker, as this scene needs no services.
 */
#include "app/SceneLoading.h"

#include "core/SceneState.h"

namespace quadlo::app {

void SceneLoading::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
}

} // namespace quadlo::app
