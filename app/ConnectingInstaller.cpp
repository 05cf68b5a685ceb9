#include "app/ConnectingInstaller.h"

#include "core/SceneState.h"

namespace quadlo::app {

void ConnectingInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
}

} // namespace quadlo::app
