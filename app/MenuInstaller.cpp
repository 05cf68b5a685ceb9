#include "app/MenuInstaller.h"

#include "backend/Models.h"
#include "core/Container.h"
#include "core/SceneState.h"
#include "core/SignalBus.h"
#include "match/JumpToRunningGameController.h"

#include <memory>

namespace quadlo::app {

void MenuInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
    BindJumpToRunningGame(container);
}

void BindJumpToRunningGame(core::Container& container)
{
    container.Bind<match::JumpToRunningGameController>().AsSelf().WithInterfaces<core::IInitializable>().Eager().From(
        [](core::Container& c) {
            return std::make_unique<match::JumpToRunningGameController>(c.Resolve<core::SignalBus>(),
                                                                        c.Resolve<backend::model::Profile>());
        });
}

} // namespace quadlo::app
