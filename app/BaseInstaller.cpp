#include "app/BaseInstaller.h"

#include "app/NicknameRefusalNotice.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/scenes/ShopScreens.h"
#include "app/states/StateConnecting.h"
#include "app/states/StateGameover.h"
#include "app/states/StateInGame.h"
#include "app/states/StateMachine.h"
#include "app/states/StateMatchmaking.h"
#include "app/states/StateMenu.h"
#include "app/states/StateTutorial.h"
#include "backend/CurrentCube.h"
#include "backend/Friends.h"
#include "backend/GoogleSignIn.h"
#include "backend/ICubesApi.h"
#include "backend/IFriendsApi.h"
#include "backend/Logging.h"
#include "backend/Models.h"
#include "backend/Profile.h"
#include "backend/PushNotificationController.h"
#include "backend/ResourceController.h"
#include "backend/Session.h"
#include "backend/XPController.h"
#include "core/AppFocus.h"
#include "core/Container.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/MainThreadActions.h"
#include "core/Models.h"
#include "core/PromiseUpdater.h"
#include "core/SceneHost.h"
#include "core/SceneLoader.h"
#include "core/Signals.h"
#include "engine/AudioOutput.h"
#include "engine/HapticDevice.h"
#include "engine/MainLoop.h"
#include "engine/render/Presentation.h"
#include "match/IServerClockOffset.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "match/RandomController.h"
#include "match/WallClock.h"
#include "platform/DesktopLinks.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopPushBridge.h"
#include "platform/LibnotifyDisplay.h"
#include "platform/RulesLibrary.h"
#include "platform/sdl/SdlClipboard.h"
#include "protocol/CatalogueError.h"
#include "protocol/PackCatalogue.h"
#include "tutorial/FirstSession.h"
#include "tutorial/Models.h"
#include "ui/ChallengeController.h"
#include "ui/DeepLinking.h"
#include "ui/DesktopAds.h"
#include "ui/DesktopShareSheet.h"
#include "ui/EditorPurchase.h"
#include "ui/LocaController.h"
#include "ui/LocalNotifications.h"
#include "ui/Models.h"
#include "ui/RewardedAdController.h"
#include "ui/StorePurchaseController.h"
#include "ui/StoreRating.h"
#include "view/HapticEffects.h"

#include <memory>
#include <string>

namespace quadlo::app {
namespace {

using core::Container;

// The comparison is exact and case-sensitive: "Android" gives "Handheld", while "android", "Linux"
// and an empty name all give "Desktop".
std::string DeviceType(const std::string& platform)
{
    return platform == "Android" || platform == "iOS" ? "Handheld" : "Desktop";
}

// The outside world, for the factories below.
void BindRuntime(Container& c, const Runtime& rt)
{
    // Bound as instances because Application owns the loop, the presentation and the scene host
    // and keeps them through a restart; the container must not destroy them. The platform and the
    // haptic device even outlive Application.
    c.BindInstance(rt.loop).AsSelf();
    c.BindInstance(rt.presentation).AsSelf();
    c.BindInstance(rt.loop.Platform()).AsSelf();
    c.BindInstance(rt.scenes).AsSelf();
    c.BindInstance(rt.haptics).AsSelf();
    // Without a sound card there is no IAudioOutput binding at all, rather than a null one, so
    // whoever wants sound has to cope with the type being unbound.
    if (rt.audio)
        c.BindInstance(*rt.audio).AsSelf();
    // The container gets its own copy of the settings. Factories that resolve Settings read this
    // copy, and changing it would not reach the Runtime from which the next restart installs.
    c.Bind<Settings>().AsSelf().From(
        [settings = rt.settings](Container&) { return std::make_unique<Settings>(settings); });
}

} // namespace

void BaseInstaller::Install(Container& c, const Runtime& rt)
{
    // Declared before anything is started, so that eager services find the signals known to the
    // bus when they are constructed.
    core::DeclareBaseSignals(c.Resolve<core::SignalBus>());
    BindRuntime(c, rt);

    // Tasks() belongs to the loop, which survives a restart, while this runner goes with its
    // container. Application::RestartInto therefore calls StopAll on the runner before the end of
    // the frame, when the services its tasks may use are destroyed.
    c.Bind<core::FrameTaskRunner>().AsSelf().Eager().From(
        [](Container& c) { return std::make_unique<core::FrameTaskRunner>(c.Resolve<engine::MainLoop>().Tasks()); });
    c.Bind<StateMachine>().AsSelf().WithInterfaces<core::IStateMachine>().From([](Container& c) {
        // Creating the machine creates all six states. None of their factories resolves
        // StateMachine or IStateMachine, and none may start to, since that would close a cycle.
        // The handlers are given by position and must follow the field order of Handlers.
        return std::make_unique<StateMachine>(
            c.Resolve<core::SignalBus>(), c.Resolve<core::ISceneLoader>(), c.Resolve<core::IPromiseTimer>(),
            c.Resolve<backend::Logging>(), c.Resolve<core::LocalStoreController>(),
            StateMachine::Handlers{c.Resolve<StateInGame>(), c.Resolve<StateMatchmaking>(), c.Resolve<StateMenu>(),
                                   c.Resolve<StateConnecting>(), c.Resolve<StateGameover>(),
                                   c.Resolve<StateTutorial>()});
    });
    // The loader receives the container itself besides the host, since opening a scene needs a
    // parent container, as Application's own LoadNow calls show.
    c.Bind<core::SceneLoader>().AsSelf().WithInterfaces<core::ISceneLoader>().From(
        [](Container& c) { return std::make_unique<core::SceneLoader>(c.Resolve<core::SceneHost>(), c); });
    c.Bind<backend::Logging>().AsSelf().Eager().From([buildNumber = rt.settings.buildNumber](Container& c) {
        // Kept in a local so that model and platform come from one Device() call. The platform
        // name is reduced to "Handheld" or "Desktop" before Logging gets it.
        const auto device = c.Resolve<engine::IPlatform>().Device();
        return std::make_unique<backend::Logging>(
            c.Resolve<core::LocalStoreController>(), c.Resolve<engine::MainLoop>().GetTime(),
            backend::Logging::Device{buildNumber, device.model, DeviceType(device.platform)});
    });
    // Nickname refusals go out through INicknameRefusal, so the tutorial code does not depend on
    // the app's notice class bound below.
    c.Bind<tutorial::FirstSession>().AsSelf().From([](Container& c) {
        return std::make_unique<tutorial::FirstSession>(
            c.Resolve<tutorial::model::TutorialData>(), c.Resolve<backend::Profile>(),
            c.Resolve<core::FrameTaskRunner>(), c.Resolve<tutorial::INicknameRefusal>());
    });
    c.Bind<NicknameRefusalNotice>().AsSelf().WithInterfaces<tutorial::INicknameRefusal>().From([](Container& c) {
        return std::make_unique<NicknameRefusalNotice>(c.Resolve<core::SignalBus>(),
                                                       c.Resolve<ui::model::Notifactions>(),
                                                       c.Resolve<ui::model::NicknameRequest>());
    });
    // Takes the profile model, not backend::Profile: that service is itself built with this
    // controller.
    c.Bind<backend::XPController>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<backend::XPController>(
            c.Resolve<backend::model::Profile>(), c.Resolve<core::SignalBus>(), c.Resolve<backend::ISocialLogin>());
    });
    // Resolving this controller also creates WallClock and, through it, RulesLibrary. As the eager
    // LocalNotifications asks for it, that chain is already built when the container starts.
    c.Bind<backend::ResourceController>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::ResourceController>(
            c.Resolve<backend::model::Resources>(), c.Resolve<core::SignalBus>(), c.Resolve<match::WallClock>());
    });
    // IAds is DesktopAds, bound further down; the lookup happens when the factory runs, by which
    // time the binding exists.
    c.Bind<ui::RewardedAdController>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<ui::RewardedAdController>(c.Resolve<ui::IAds>(), c.Resolve<backend::Profile>(),
                                                          c.Resolve<core::SignalBus>());
    });
    // One object serves both roles: others wait on it as IPromiseTimer, and the container's tick
    // moves it on. Bound as a timer alone, it would get no ticks and its waits would not end.
    c.Bind<core::PromiseUpdater>().AsSelf().WithInterfaces<core::IPromiseTimer, core::ITickable>();
    // The folder is the same for each container, so what was stored before a restart can be read
    // by the new controller afterwards.
    c.Bind<core::LocalStoreController>().AsSelf().From(
        [folder = rt.dataFolder](Container&) { return std::make_unique<core::LocalStoreController>(folder); });
    // Needs ICubesApi from BackendInstaller, though it is bound here; installing only this half
    // would leave the factory without it.
    c.Bind<backend::CurrentCube>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::CurrentCube>(
            c.Resolve<core::SignalBus>(), c.Resolve<backend::model::Cubes>(), c.Resolve<backend::model::Profile>(),
            c.Resolve<backend::ResourceController>(), c.Resolve<backend::ICubesApi>());
    });
    c.Bind<match::RandomController>().AsSelf().From(
        [](Container& c) { return std::make_unique<match::RandomController>(c.Resolve<match::model::GameRandom>()); });
    c.Bind<ui::LocaController>().AsSelf().WithInterfaces<ui::ILocaController>();
    // Loaded on first use, by the match scenes and the wall clock.
    c.Bind<platform::RulesLibrary>().AsSelf();
    c.Bind<match::WallClock>().AsSelf().From(
        [](Container& c) { return std::make_unique<match::WallClock>(c.Resolve<platform::RulesLibrary>()); });
    // Needs ITickable to get its turn in the frame. PubSub, DesktopAds and DeepLinking are built
    // with it.
    c.Bind<core::MainThreadActions>().AsSelf().WithInterfaces<core::ITickable>();

    c.Bind<StateInGame>().AsSelf().From([](Container& c) {
        return std::make_unique<StateInGame>(c.Resolve<core::ISceneLoader>(), c.Resolve<core::model::GameState>());
    });
    // StateMenu and StateMachine resolve this state by its class, ChallengeController through
    // IChallengeMatch, so both names must stay bound.
    c.Bind<StateMatchmaking>().AsSelf().WithInterfaces<ui::IChallengeMatch>().From([](Container& c) {
        return std::make_unique<StateMatchmaking>(c.Resolve<core::ISceneLoader>(), c.Resolve<match::MatchMaking>(),
                                                  c.Resolve<match::model::MatchMaking>());
    });
    // Services is filled by position. The last entry uses TryResolve because the server clock
    // offset is optional; the other entries use Resolve and must be bound.
    c.Bind<ui::ChallengeController>().AsSelf().WithInterfaces<ui::IChallengeStarter>().Eager().From([](Container& c) {
        return std::make_unique<ui::ChallengeController>(ui::ChallengeController::Services{
            c.Resolve<core::SignalBus>(), c.Resolve<backend::IFriendsApi>(), c.Resolve<ui::IChallengeMatch>(),
            c.Resolve<backend::Profile>(), c.Resolve<backend::Friends>(),
            c.Resolve<backend::model::FriendConnections>(), c.Resolve<backend::Session>(),
            c.Resolve<match::WallClock>(), c.TryResolve<match::IServerClockOffset>()});
    });
    // StateGameover is built with this state, so the dependency runs from game over to menu and
    // must not be turned round.
    c.Bind<StateMenu>().AsSelf().WithInterfaces<ui::IMenuState>().From([](Container& c) {
        return std::make_unique<StateMenu>(c.Resolve<core::SignalBus>(), c.Resolve<core::ISceneLoader>(),
                                           c.Resolve<engine::IPlatform>(), c.Resolve<backend::Profile>(),
                                           c.Resolve<tutorial::FirstSession>(), c.Resolve<StateMatchmaking>());
    });
    c.Bind<StateConnecting>().AsSelf().From(
        [](Container& c) { return std::make_unique<StateConnecting>(c.Resolve<core::ISceneLoader>()); });
    c.Bind<StateGameover>().AsSelf().From([](Container& c) {
        return std::make_unique<StateGameover>(c.Resolve<core::SignalBus>(), c.Resolve<StateMenu>());
    });
    c.Bind<StateTutorial>().AsSelf().From([](Container& c) {
        return std::make_unique<StateTutorial>(c.Resolve<core::ISceneLoader>(),
                                               c.Resolve<core::LocalStoreController>());
    });
    // Profile and XPController know the sign-in as ISocialLogin, so another provider can take its
    // place by changing this binding.
    c.Bind<backend::GoogleSignIn>().AsSelf().WithInterfaces<backend::ISocialLogin>().Eager().From(
        [](Container& c) { return std::make_unique<backend::GoogleSignIn>(c.Resolve<core::SignalBus>()); });
    // This machine has no push-message service: the bridge reports no token.
    c.Bind<platform::DesktopPushBridge>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<platform::DesktopPushBridge>(c.Resolve<backend::PushNotificationController>());
    });

    // The models below hold data shared between services: GameState, for example, goes to both
    // StateInGame and Chat. They are made without arguments and are replaced with the container,
    // so nothing in them carries over a restart.
    c.Bind<backend::model::Profile>().AsSelf().WithInterfaces<backend::model::IProfile>();
    c.Bind<tutorial::model::TutorialData>().AsSelf();
    c.Bind<backend::model::Resources>().AsSelf();
    c.Bind<backend::model::OtherProfile>().AsSelf();
    c.Bind<match::model::MatchMaking>().AsSelf();
    c.Bind<match::model::MatchMakingResult>().AsSelf();
    c.Bind<ui::model::Notifactions>().AsSelf();
    c.Bind<ui::model::NicknameRequest>().AsSelf();
    c.Bind<ui::model::DeepLinks>().AsSelf();
    c.Bind<backend::model::Cubes>().AsSelf();
    c.Bind<match::model::Cam>().AsSelf();
    c.Bind<match::model::GameTurn>().AsSelf();
    c.Bind<core::model::GameState>().AsSelf();
    c.Bind<match::model::GameCubes>().AsSelf();
    c.Bind<match::model::GameRandom>().AsSelf();

    // AsRootObject leads to the hook Application sets before installing: it adds a node to the
    // persistent scene with a FocusRelay that forwards focus and pause events here. The bus
    // arrives through Init instead of the constructor.
    c.Bind<core::view::AppFocus>().AsSelf().AsRootObject().Eager().WithInit(
        [](core::view::AppFocus& focus, Container& c) { focus.Init(c.Resolve<core::SignalBus>()); });
    // This machine has no ad network: the desktop's videos are panels above every scene.
    c.Bind<ui::DesktopAds>().AsSelf().WithInterfaces<ui::IAds>().Eager().From([](Container& c) {
        const auto& settings = c.Resolve<Settings>();
        // The video panel is placed below the persistent scene's root, so that loading another
        // scene does not take it away during an ad.
        auto& video = scenes::AdVideo(c.Resolve<engine::MainLoop>().PersistentScene().Root());
        return std::make_unique<ui::DesktopAds>(c.Resolve<core::SignalBus>(), c.Resolve<core::MainThreadActions>(),
                                                c.Resolve<backend::Logging>(), video,
                                                ui::DesktopAds::Options{settings.adAmounts, settings.adVideoSeconds});
    });
    // The desktop shows reminders from the frame loop, which runs on in the background, as
    // notifications where a notification service answers, else in the log.
    c.Bind<platform::LibnotifyDisplay>().WithInterfaces<platform::IReminderDisplay>();
    // Bound without AsSelf, so it can be reached only through its interfaces. ITickable is what
    // lets reminders come due from the frame loop.
    c.Bind<platform::DesktopNotifications>().WithInterfaces<core::ILocalNotifications, core::ITickable>().From(
        [](Container& c) {
            return std::make_unique<platform::DesktopNotifications>(c.Resolve<engine::MainLoop>().GetTime(),
                                                                    c.Resolve<platform::IReminderDisplay>());
        });
    c.Bind<ui::LocalNotifications>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<ui::LocalNotifications>(c.Resolve<core::SignalBus>(),
                                                        c.Resolve<core::ILocalNotifications>(),
                                                        c.Resolve<backend::ResourceController>());
    });
    // Nor a share sheet: texts go to the clipboard; pictures of the screen to the cache folder,
    // with their link on the clipboard and their folder opened.
    c.Bind<ui::DesktopShareSheet>().AsSelf().WithInterfaces<ui::IShareSheet>().From([](Container& c) {
        // The clipboard and the opening of links are passed in as functions, which keeps the share
        // sheet free of platform calls. Both lambdas hand the platform's result back to it.
        return std::make_unique<ui::DesktopShareSheet>(
            c.Resolve<core::SignalBus>(), c.Resolve<ui::model::Notifactions>(),
            [](const std::string& text) { return platform::CopyToClipboard(text); },
            [](const std::string& url) { return platform::OpenWithDefaultHandler(url); });
    });
    // Application resolves this class directly to open links, both those given at the start and
    // those that arrive later, so AsSelf is required.
    c.Bind<ui::DeepLinking>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<ui::DeepLinking>(c.Resolve<core::SignalBus>(), c.Resolve<core::MainThreadActions>(),
                                                 c.Resolve<ui::model::DeepLinks>(), c.Resolve<Settings>().websiteUrl);
    });
    // Nor a phone store: the desktop store sells only for a server that credits without one.
    c.Bind<ui::EditorPurchase>().AsSelf().WithInterfaces<ui::IStoreService>().From(
        [folder = rt.dataFolder](Container& c) {
            // Uses the same data folder as LocalStoreController, so the two must not choose the
            // same file names in it.
            return std::make_unique<ui::EditorPurchase>(c.Resolve<Settings>().devStore, folder,
                                                        c.Resolve<core::IPromiseTimer>());
        });
    c.Bind<ui::StorePurchaseController>().AsSelf().WithInterfaces<ui::IPurchase>().Eager().From([](Container& c) {
        // Starts as a default catalogue and is assigned only when loading succeeds, so after a
        // CatalogueError the controller is still built, with that default. Being eager, it would
        // otherwise let a bad asset folder stop the whole container from starting.
        wire::PackCatalogue packs;
        try {
            packs = wire::PackCatalogue::Load(wire::DefaultAssetsDir());
        } catch (const wire::CatalogueError& error) {
            // Other exception types are not caught here and leave the factory.
            core::log::Error(std::string("store: no gold packs on sale: ") + error.what());
        }
        // The catalogue is moved into the controller, which avoids a copy; packs must not be read
        // after this call.
        return std::make_unique<ui::StorePurchaseController>(c.Resolve<ui::IStoreService>(),
                                                             c.Resolve<backend::Profile>(),
                                                             c.Resolve<core::SignalBus>(), std::move(packs));
    });
    // Depends on the bus alone and is not resolved by another factory here, so Eager is what
    // brings it to life.
    c.Bind<ui::StoreRating>().AsSelf().Eager().From(
        [](Container& c) { return std::make_unique<ui::StoreRating>(c.Resolve<core::SignalBus>()); });
    // Offered only as IHapticEffects. The device is the instance from BindRuntime, and the local
    // store is passed along with it, so the effects can consult stored data.
    c.Bind<view::HapticEffects>().WithInterfaces<view::IHapticEffects>().From([](Container& c) {
        return std::make_unique<view::HapticEffects>(c.Resolve<core::LocalStoreController>(),
                                                     c.Resolve<engine::IHapticDevice>());
    });
}

} // namespace quadlo::app
