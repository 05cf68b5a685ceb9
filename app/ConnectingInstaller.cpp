/*
 * Binds the connecting scene's objects, each built from services that its factory resolves out of
 * the container.
 */
#include "app/ConnectingInstaller.h"

#include "app/ConnectingTrouble.h"
#include "app/MenuInstaller.h"
#include "app/Settings.h"
#include "backend/Login.h"
#include "backend/Models.h"
#include "backend/StateConnectingController.h"
#include "core/Container.h"
#include "core/IStateMachine.h"
#include "core/LocalStoreController.h"
#include "core/SceneState.h"
#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <memory>

namespace quadlo::app {

void ConnectingInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
    // An eager binding does not wait for a first Resolve, which suits an object that works through
    // its lifecycle interface rather than through callers.
    container.Bind<backend::StateConnectingController>().AsSelf().WithInterfaces<core::IInitializable>().Eager().From(
        [](core::Container& c) {
            return std::make_unique<backend::StateConnectingController>(
                c.Resolve<core::SignalBus>(), c.Resolve<backend::Login>(), c.Resolve<core::LocalStoreController>(),
                c.Resolve<backend::model::Profile>(), c.Resolve<core::IStateMachine>(),
                c.Resolve<Settings>().buildNumber);
        });
    // The factory holds the scene by reference and may only run while the scene is alive. A null
    // line is allowed, since ConnectingTrouble::Tick checks for it.
    container.Bind<ConnectingTrouble>().AsSelf().WithInterfaces<core::ITickable>().Eager().From(
        [&scene](core::Container& c) {
            return std::make_unique<ConnectingTrouble>(c.Resolve<backend::Login>(),
                                                       scene.Root().FindInSubtree("ConnectingTrouble"));
        });
    BindJumpToRunningGame(container);
}

} // namespace quadlo::app
