/*
 * Wires a tutorial scene in two stages. Install registers the restriction, the tutorial state, the
 * steps, the scene logics and the controller; later InjectView hands some of these to the
 * tutorial's views, one component at a time. The restriction and the tutorial state are what the
 * parts have in common: the logics and the controller both receive them, so they work on the same
 * lesson.
 */
#include "app/TutorialInstaller.h"

#include "backend/Logging.h"
#include "core/Container.h"
#include "core/SceneLoader.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "match/Models.h"
#include "match/TutorialRestriction.h"
#include "tutorial/Models.h"
#include "tutorial/SceneLogicDefault.h"
#include "tutorial/SceneLogicFirstLevel.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSceneLoader.h"
#include "tutorial/TutorialScreen.h"
#include "tutorial/TutorialSteps.h"
#include "tutorial/UITutorialNameInput.h"
#include "view/ISoundEffects.h"

#include <memory>

namespace quadlo::app {
namespace {

using core::Container;
using tutorial::ITutorialSceneLoader;
using tutorial::SceneLogicDefault;
using tutorial::SceneLogicFirstLevel;
using tutorial::TutorialArrow;
using tutorial::TutorialController;
using tutorial::TutorialSceneLoader;
using tutorial::TutorialScreen;
using tutorial::TutorialSteps;
using tutorial::UITutorialNameInput;

// Runs `init` only when the component is a T or derives from it, and reports whether it did, which
// lets calls be chained with ||.
template <class T, class F>
bool InitWhen(engine::Component& component, F&& init)
{
    auto* view = dynamic_cast<T*>(&component);
    if (view)
        init(*view);
    return view != nullptr;
}

} // namespace

void TutorialInstaller::Install(Container& c, engine::Scene&)
{
    // The bus is resolved while bindings are still being made, so it has to be available before
    // Install is called.
    core::DeclareRestrictionTrigger(c.Resolve<core::SignalBus>());
    // Bound under two types: the logics and the controller ask for the concrete class, while code
    // that knows only IRestriction gets it where StageInstaller would give NoRestriction.
    c.Bind<match::TutorialRestriction>().AsSelf().WithInterfaces<match::IRestriction>();
    c.Bind<tutorial::model::Tutorial>().AsSelf();
    c.Bind<TutorialSceneLoader>().AsSelf().WithInterfaces<ITutorialSceneLoader>().From(
        [](Container& c) { return std::make_unique<TutorialSceneLoader>(c.Resolve<core::ISceneLoader>()); });
    // TutorialData is not bound in Install, and neither are the match models used below, so the
    // container must get them elsewhere.
    c.Bind<TutorialSteps>().AsSelf().From([](Container& c) {
        return std::make_unique<TutorialSteps>(
            c.Resolve<tutorial::model::Tutorial>(), c.Resolve<tutorial::model::TutorialData>(),
            c.Resolve<ITutorialSceneLoader>(), c.Resolve<backend::Logging>(), c.Resolve<core::SignalBus>());
    });
    c.Bind<SceneLogicFirstLevel>().AsSelf().From([](Container& c) {
        return std::make_unique<SceneLogicFirstLevel>(
            c.Resolve<tutorial::model::Tutorial>(), c.Resolve<match::TutorialRestriction>(),
            c.Resolve<match::model::Selection>(), c.Resolve<core::SignalBus>());
    });
    c.Bind<SceneLogicDefault>().AsSelf().From([](Container& c) {
        return std::make_unique<SceneLogicDefault>(c.Resolve<tutorial::model::Tutorial>(),
                                                   c.Resolve<match::TutorialRestriction>(),
                                                   c.Resolve<core::SignalBus>());
    });
    // Eager because the guide has to run without anyone asking for it. Its factory resolves both
    // scene logics, which are not marked eager themselves; TutorialSteps is not among its
    // arguments and is first asked for by TutorialScreen.
    c.Bind<TutorialController>().AsSelf().WithInterfaces<match::ITutorial>().Eager().From([](Container& c) {
        // Models and Logics are filled by position, so the order inside the braces must follow
        // their declarations.
        return std::make_unique<TutorialController>(
            TutorialController::Models{c.Resolve<match::TutorialRestriction>(), c.Resolve<match::model::Selection>(),
                                       c.Resolve<tutorial::model::Tutorial>(), c.Resolve<match::model::GameCubes>(),
                                       c.Resolve<match::model::GameTurn>()},
            TutorialController::Logics{c.Resolve<SceneLogicFirstLevel>(), c.Resolve<SceneLogicDefault>()},
            c.Resolve<view::ISoundEffects>(), c.Resolve<core::SignalBus>());
    });
}

bool TutorialInstaller::InjectView(engine::Component& component, Container& c)
{
    // The chain stops at the first view type that matches, and services are resolved inside the
    // matching lambda only. A component of another type costs three failed casts and returns
    // false.
    return InitWhen<TutorialScreen>(component,
                                    [&](auto& v) {
                                        v.Init(c.Resolve<TutorialController>(), c.Resolve<TutorialSteps>(),
                                               c.Resolve<tutorial::model::Tutorial>(), c.Resolve<core::SignalBus>());
                                    }) ||
        InitWhen<TutorialArrow>(
               component,
               [&](auto& v) { v.Init(c.Resolve<core::SignalBus>(), c.Resolve<tutorial::model::Tutorial>()); }) ||
        InitWhen<UITutorialNameInput>(component, [&](auto& v) { v.Init(c.Resolve<tutorial::model::TutorialData>()); });
}

} // namespace quadlo::app
