/*
 * Fills a container with the controllers, rules and models that a match scene runs on. Each
 * controller is bound with a factory lambda that takes its constructor arguments from the same
 * container, so a factory may name types that are bound further down or by another installer; they
 * must be there by the time the factory runs. The controllers meet through the signal bus and
 * through models they share: the drop, selection and spectator code are all given the selection
 * and turn models. Views are the exception, as they already exist in the scene and are looked up
 * at once and bound as instances.
 */
#include "app/GameInstaller.h"

#include "backend/IBackendApi.h"
#include "backend/OtherProfile.h"
#include "core/Container.h"
#include "core/FrameTaskRunner.h"
#include "core/Models.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "match/Camera.h"
#include "match/DropController.h"
#include "match/GameKeys.h"
#include "match/GameOverController.h"
#include "match/GameState.h"
#include "match/IBoardView.h"
#include "match/IRestriction.h"
#include "match/ISelectionMarkers.h"
#include "match/IServerClockOffset.h"
#include "match/ITutorial.h"
#include "match/Logic.h"
#include "match/Models.h"
#include "match/RandomController.h"
#include "match/SelectionController.h"
#include "match/SpectatorMode.h"
#include "match/TurnController.h"
#include "match/UITouchDetector.h"
#include "match/WallClock.h"
#include "match/WinningLineCamera.h"
#include "platform/RulesLibrary.h"
#include "view/IHapticEffects.h"
#include "view/ISoundEffects.h"

#include <memory>

namespace quadlo::app {
namespace {

using core::Container;
using namespace match;

// A view the scene's author placed on the field, registered under the interface it serves.
template <class I>
void BindSceneInstance(Container& c, engine::Scene& scene)
{
    // When the scene has no such view, nothing is bound and no error is raised here. The gap shows
    // once a factory resolves the interface, as DropController's does with IBoardView.
    if (I* view = scene.FindComponent<I>())
        c.BindInstance(*view).AsSelf();
}

} // namespace

void GameInstaller::Install(Container& c, engine::Scene& scene)
{
    // The clock offset comes through TryResolve, so a container without an IServerClockOffset can
    // still build the turn controller; the other arguments are required.
    c.Bind<TurnController>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<TurnController>(c.Resolve<core::SignalBus>(), c.Resolve<model::GameTurn>(),
                                                c.Resolve<model::ServerGameInfo>(), c.Resolve<WallClock>(),
                                                c.TryResolve<IServerClockOffset>());
    });
    // GameOverController is not eager itself; resolving it here pulls it in together with the drop
    // controller.
    c.Bind<DropController>().AsSelf().WithInterfaces<core::IInitializable>().Eager().From([](Container& c) {
        return std::make_unique<DropController>(
            c.Resolve<core::SignalBus>(),
            DropController::Models{c.Resolve<model::Moves>(), c.Resolve<model::Selection>(),
                                   c.Resolve<model::GameTurn>(), c.Resolve<model::ServerGameInfo>()},
            c.Resolve<ILogic>(), c.Resolve<IRestriction>(), c.Resolve<IBoardView>(), c.Resolve<GameOverController>(),
            c.Resolve<RandomController>());
    });
    // Plain model:: reaches match::model through the using-directive, so core::model::GameState
    // has to be spelled out. It is a different type from the GameState controller bound below.
    c.Bind<SpectatorMode>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<SpectatorMode>(
            c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(), c.Resolve<SelectionController>(),
            SpectatorMode::Models{c.Resolve<model::ServerGameInfo>(), c.Resolve<model::GameTurn>(),
                                  c.Resolve<model::Selection>(), c.Resolve<core::model::GameState>()},
            c.Resolve<engine::MainLoop>().GetTime());
    });
    // Not marked eager, but the eager WinningLineCamera resolves it, and so does the touch
    // detector's init at the end.
    c.Bind<Camera>().AsSelf().WithInterfaces<core::ITickable>().From([](Container& c) {
        return std::make_unique<Camera>(c.Resolve<model::Cam>(), c.Resolve<model::CamControls>(),
                                        c.Resolve<SelectionController>(), c.Resolve<IRestriction>(),
                                        c.Resolve<engine::MainLoop>().GetTime());
    });
    c.Bind<WinningLineCamera>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<WinningLineCamera>(c.Resolve<core::SignalBus>(), c.Resolve<Camera>(),
                                                   c.Resolve<ILogic>(), c.Resolve<model::GameOver>(),
                                                   c.Resolve<model::StageInfo>(), c.Resolve<model::Cam>());
    });
    // No other factory in this function resolves GameState; ScreenViews does when it initialises
    // the in-game menu and the game-over screen.
    c.Bind<GameState>().AsSelf().WithInterfaces<core::ITickable>().From([](Container& c) {
        return std::make_unique<GameState>(
            c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(), c.Resolve<TurnController>(),
            c.Resolve<DropController>(), c.Resolve<backend::OtherProfile>(), c.Resolve<model::ServerGameInfo>(),
            c.Resolve<model::GameCubes>(), c.Resolve<model::MatchMaking>(), c.Resolve<engine::MainLoop>().GetTime());
    });
    // Models and Feedback are filled by position, so the arguments must keep the order of the
    // members in those structs. The markers are the scene instance bound further down.
    c.Bind<SelectionController>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<SelectionController>(
            c.Resolve<core::SignalBus>(),
            SelectionController::Models{c.Resolve<model::Selection>(), c.Resolve<model::GameTurn>(),
                                        c.Resolve<model::GameOver>(), c.Resolve<model::StageInfo>(),
                                        c.Resolve<model::Cam>()},
            SelectionController::Feedback{c.Resolve<ISelectionMarkers>(), c.Resolve<ITutorial>(),
                                          c.Resolve<view::IHapticEffects>(), c.Resolve<view::ISoundEffects>()},
            c.Resolve<ILogic>(), c.Resolve<core::FrameTaskRunner>(), c.Resolve<engine::MainLoop>().GetTime());
    });
    c.Bind<GameOverController>().AsSelf().From([](Container& c) {
        return std::make_unique<GameOverController>(c.Resolve<ILogic>(), c.Resolve<model::GameOver>(),
                                                    c.Resolve<core::SignalBus>(), c.Resolve<IBoardView>(),
                                                    c.Resolve<model::ServerGameInfo>());
    });
    // Registered under ILogic without AsSelf, so consumers must ask for the interface and not for
    // Logic.
    c.Bind<Logic>().WithInterfaces<ILogic>().Eager().From([](Container& c) {
        return std::make_unique<Logic>(c.Resolve<platform::RulesLibrary>(), c.Resolve<model::Moves>(),
                                       c.Resolve<model::StageInfo>());
    });
    c.Bind<model::ServerGameInfo>().AsSelf();
    c.Bind<model::GameOver>().AsSelf();
    c.Bind<model::StageInfo>().AsSelf();
    c.Bind<model::CamControls>().AsSelf();
    // The level preset is optional: without an ILevelPreset in the container, Moves is built with
    // a null preset.
    c.Bind<model::Moves>().AsSelf().WithInterfaces<core::IInitializable>().From(
        [](Container& c) { return std::make_unique<model::Moves>(c.TryResolve<ILevelPreset>()); });
    c.Bind<model::Selection>().AsSelf();
    BindSceneInstance<ISelectionMarkers>(c, scene);
    BindSceneInstance<IBoardView>(c, scene);
    // Shares model::CamControls with Camera, which is how the keys and the camera are connected
    // without knowing each other.
    c.Bind<GameKeys>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<GameKeys>(c.Resolve<core::SignalBus>(), c.Resolve<model::CamControls>(),
                                          c.Resolve<engine::render::Presentation>().Keys());
    });
    // The detector was created with the scene, so it cannot take its collaborators in a
    // constructor; WithInit hands them over instead. A scene without one simply gets no touch
    // binding.
    if (auto* touch = scene.FindComponent<UITouchDetector>())
        c.BindInstance(*touch).AsSelf().WithInit(
            [](UITouchDetector& t, Container& c) { t.Init(c.Resolve<Camera>(), c.Resolve<core::SignalBus>()); });
}

} // namespace quadlo::app
