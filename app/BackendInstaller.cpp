/*
 * Registers the server-facing services as factories that the container runs later, so this code
 * settles who depends on whom without constructing the services itself. Services receive the API
 * clients and the push channel as interfaces. Helpers and models such as XPController, CurrentCube
 * and Logging come from BaseInstaller, whose factories in turn ask for interfaces bound here, so
 * both installers must have run before the container starts. A restart builds a new container and
 * repeats the whole installation.
 */
#include "app/BackendInstaller.h"

#include "app/ConnectionBanner.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "backend/Chat.h"
#include "backend/CubeApi.h"
#include "backend/CurrentCube.h"
#include "backend/Focus.h"
#include "backend/Friends.h"
#include "backend/FriendsApi.h"
#include "backend/ISocialLogin.h"
#include "backend/Logging.h"
#include "backend/LoggingDispatcher.h"
#include "backend/Login.h"
#include "backend/Models.h"
#include "backend/OnlineApi.h"
#include "backend/OtherProfile.h"
#include "backend/Profile.h"
#include "backend/PubSub.h"
#include "backend/PushNotificationController.h"
#include "backend/Session.h"
#include "backend/SessionKeepAlive.h"
#include "backend/TimeSync.h"
#include "backend/XPController.h"
#include "core/Container.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/MainThreadActions.h"
#include "core/Models.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "match/WallClock.h"
#include "ui/DeepLinking.h"
#include "ui/IShareSheet.h"

#include <memory>

namespace quadlo::app {
namespace {

using core::Container;

// The REST clients and the push channel, with the server URLs of the settings.
void BindProd(Container& c, const Settings& settings)
{
    // The URL and the HTTP limits are copied into the factory because it runs after this function
    // has returned; capturing the settings parameter by reference would tie it to the caller's
    // object.
    c.Bind<backend::FriendsApi>().AsSelf().WithInterfaces<backend::IFriendsApi>().From(
        [url = settings.restUrl, limits = settings.http](Container& c) {
            return std::make_unique<backend::FriendsApi>(url, c.Resolve<engine::MainLoop>(), limits);
        });
    c.Bind<backend::CubeApi>().AsSelf().WithInterfaces<backend::ICubesApi>().From(
        [url = settings.restUrl, limits = settings.http](Container& c) {
            return std::make_unique<backend::CubeApi>(url, c.Resolve<engine::MainLoop>(), limits);
        });
    // Unlike the two clients above, this one also takes the Session, which Login and
    // SessionKeepAlive resolve as well, so a change to Session concerns all three.
    c.Bind<backend::OnlineApi>().AsSelf().WithInterfaces<backend::IBackendApi>().From(
        [url = settings.restUrl, limits = settings.http](Container& c) {
            return std::make_unique<backend::OnlineApi>(url, c.Resolve<backend::Session>(),
                                                        c.Resolve<engine::MainLoop>(), limits);
        });
    c.Bind<backend::PubSub>().AsSelf().WithInterfaces<backend::IPubSub>().From(
        [url = settings.pubSubUrl](Container& c) {
            return std::make_unique<backend::PubSub>(c.Resolve<core::SignalBus>(), c.Resolve<core::FrameTaskRunner>(),
                                                     c.Resolve<core::MainThreadActions>(), url);
        });
    // No factory in the two installers asks for the banner, so Eager is what gets it created. It
    // hangs below the persistent scene's root, not below a scene that is unloaded.
    c.Bind<ConnectionBanner>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<ConnectionBanner>(c.Resolve<engine::MainLoop>().PersistentScene().Root(),
                                                  c.Resolve<backend::IPubSub>());
    });
}

} // namespace

void BackendInstaller::Install(Container& c, const Runtime& rt)
{
    // The bus is resolved during installation already, so that the API event is declared before
    // Container::Start, when eager services come to life.
    core::DeclareApiEvent(c.Resolve<core::SignalBus>());
    // Building Login pulls in the push channel, the three API clients, the Session and the local
    // store. None of their factories may resolve Login in return: constructor references cannot
    // form a cycle.
    c.Bind<backend::Login>().AsSelf().WithInterfaces<core::IDisposable>().Eager().From(
        [buildNumber = rt.settings.buildNumber](Container& c) {
            return std::make_unique<backend::Login>(
                c.Resolve<core::SignalBus>(), c.Resolve<backend::IPubSub>(), c.Resolve<backend::IBackendApi>(),
                c.Resolve<backend::ICubesApi>(), c.Resolve<backend::IFriendsApi>(), c.Resolve<backend::Session>(),
                c.Resolve<core::LocalStoreController>(), c.Resolve<core::FrameTaskRunner>(), buildNumber);
        });
    // Its turns come from the container's tick, which Application withholds while a restart is
    // pending.
    c.Bind<backend::SessionKeepAlive>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<backend::SessionKeepAlive>(c.Resolve<backend::IBackendApi>(),
                                                           c.Resolve<backend::Session>(), c.Resolve<backend::Login>(),
                                                           c.Resolve<engine::MainLoop>().GetTime());
    });
    // Joins Logging to the server client. Logging's own factory takes no API, so a service can log
    // without depending on the connection code.
    c.Bind<backend::LoggingDispatcher>().AsSelf().WithInterfaces<core::ITickable>().Eager().From([](Container& c) {
        return std::make_unique<backend::LoggingDispatcher>(
            c.Resolve<backend::IBackendApi>(), c.Resolve<backend::Logging>(), c.Resolve<engine::MainLoop>().GetTime());
    });
    // ChallengeController looks this object up as IServerClockOffset, with TryResolve, so dropping
    // that interface here would not fail to compile but would take the offset away from it.
    c.Bind<backend::TimeSync>().AsSelf().WithInterfaces<core::IInitializable, match::IServerClockOffset>().From(
        [](Container& c) {
            return std::make_unique<backend::TimeSync>(c.Resolve<backend::IBackendApi>(), c.Resolve<backend::Logging>(),
                                                       c.Resolve<match::WallClock>());
        });
    // XPController, Friends and CurrentCube are built before Profile and take the profile model or
    // no profile at all; asking for backend::Profile there would close a cycle. From DeepLinking,
    // Profile gets the result of MatchStringUserId(), not the object.
    c.Bind<backend::Profile>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<backend::Profile>(
            c.Resolve<backend::IBackendApi>(), c.Resolve<backend::XPController>(), c.Resolve<backend::Friends>(),
            c.Resolve<backend::CurrentCube>(), c.Resolve<backend::model::Profile>(),
            c.Resolve<backend::model::Resources>(), c.Resolve<core::SignalBus>(), c.Resolve<backend::ISocialLogin>(),
            c.Resolve<ui::IShareSheet>(), c.Resolve<ui::DeepLinking>().MatchStringUserId());
    });
    c.Bind<backend::OtherProfile>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::OtherProfile>(c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(),
                                                       c.Resolve<backend::model::OtherProfile>());
    });
    c.Bind<backend::Friends>().AsSelf().From([](Container& c) {
        return std::make_unique<backend::Friends>(c.Resolve<backend::IFriendsApi>(), c.Resolve<core::SignalBus>(),
                                                  c.Resolve<backend::model::FriendsSearchResult>(),
                                                  c.Resolve<backend::model::FriendIds>(),
                                                  c.Resolve<backend::model::FriendList>());
    });
    // The service match::MatchMaking and the state object match::model::MatchMaking share a name,
    // as Profile and OtherProfile do with their models; the namespace decides which one a factory
    // gets.
    c.Bind<match::MatchMaking>().AsSelf().From([](Container& c) {
        return std::make_unique<match::MatchMaking>(
            c.Resolve<backend::IBackendApi>(), c.Resolve<backend::IFriendsApi>(), c.Resolve<core::SignalBus>(),
            c.Resolve<core::FrameTaskRunner>(), c.Resolve<engine::MainLoop>().GetTime(),
            c.Resolve<match::model::MatchMaking>(), c.Resolve<match::model::MatchMakingResult>(),
            c.Resolve<backend::OtherProfile>());
    });
    c.Bind<backend::Chat>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<backend::Chat>(c.Resolve<backend::IBackendApi>(), c.Resolve<core::SignalBus>(),
                                               c.Resolve<core::model::GameState>());
    });
    c.Bind<backend::Focus>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<backend::Focus>(c.Resolve<core::SignalBus>(), c.Resolve<backend::IBackendApi>());
    });
    c.Bind<backend::PushNotificationController>().AsSelf().Eager().From([](Container& c) {
        return std::make_unique<backend::PushNotificationController>(c.Resolve<backend::IBackendApi>(),
                                                                     c.Resolve<core::SignalBus>());
    });
    // These have no factory, so no constructor arguments are supplied. They belong to the
    // container, hence a restart begins with a new Session and new friend models.
    c.Bind<backend::Session>().AsSelf();
    c.Bind<backend::model::FriendIds>().AsSelf();
    c.Bind<backend::model::FriendList>().AsSelf();
    c.Bind<backend::model::FriendsSearchResult>().AsSelf();
    c.Bind<backend::model::FriendConnections>().AsSelf();
    // Binding the clients after the services that need them works because resolving happens in the
    // factories, not while binding.
    BindProd(c, rt.settings);
}

} // namespace quadlo::app
