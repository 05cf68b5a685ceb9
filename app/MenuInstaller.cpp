#include "app/MenuInstaller.h"

#include "core/SceneState.h"

namespace quadlo::app {

void MenuInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
}

} // namespace quadlo::app
