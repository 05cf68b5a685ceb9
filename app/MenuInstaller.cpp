/*
 * Sets up the container of the menu scene: the scene's state marker, sound, the cube and stage
 * catalogues, object templates, the injected views and two controllers. The bindings hold
 * factories that resolve their arguments later, so the services they need may come from elsewhere.
 * The binding for returning to a running match is a separate function so that another scene can
 * reuse it.
 */
#include "app/MenuInstaller.h"

#include "app/AccountReplacedNotice.h"
#include "app/SoundInstaller.h"
#include "app/ViewInjector.h"
#include "app/scenes/MainMenuScene.h"
#include "backend/Login.h"
#include "backend/Models.h"
#include "core/Container.h"
#include "core/SceneState.h"
#include "core/SignalBus.h"
#include "match/JumpToRunningGameController.h"
#include "ui/Models.h"
#include "view/CubeDB.h"
#include "view/ObjectTemplates.h"
#include "view/StageDB.h"

#include <memory>

namespace quadlo::app {

void MenuInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
    BindJumpToRunningGame(container);
    SoundInstaller::Install(container);
    // The catalogues come with the scene, loaded as the scene loads.
    container.Bind<view::CubeDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::CubeDB>(view::CubeDB::Load()); });
    container.Bind<view::StageDB>().AsSelf().From(
        [](core::Container&) { return std::make_unique<view::StageDB>(view::StageDB::Load()); });
    // The menu creates only the entries of its friends lists while it runs.
    container.Bind<view::ObjectTemplates>().AsSelf().From([](core::Container&) {
        // The templates are added before the object is handed over, so whoever resolves it finds
        // the set filled.
        auto templates = std::make_unique<view::ObjectTemplates>();
        scenes::MainMenuScene::AddTemplates(*templates);
        return templates;
    });
    ViewInjector::Install(container, scene);
    // Eager because no factory here asks for the notice; it has to exist without being requested.
    container.Bind<AccountReplacedNotice>().AsSelf().WithInterfaces<core::ITickable>().Eager().From(
        [](core::Container& c) {
            return std::make_unique<AccountReplacedNotice>(c.Resolve<backend::Login>(), c.Resolve<core::SignalBus>(),
                                                           c.Resolve<ui::model::Notifactions>());
        });
}

void BindJumpToRunningGame(core::Container& container)
{
    // Takes the account's data model, backend::model::Profile, and not the backend::Profile
    // service of the same name.
    container.Bind<match::JumpToRunningGameController>().AsSelf().WithInterfaces<core::IInitializable>().Eager().From(
        [](core::Container& c) {
            return std::make_unique<match::JumpToRunningGameController>(c.Resolve<core::SignalBus>(),
                                                                        c.Resolve<backend::model::Profile>());
        });
}

} // namespace quadlo::app
