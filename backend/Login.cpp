#include "backend/Login.h"

#include "backend/IBackendApi.h"
#include "backend/ICubesApi.h"
#include "backend/IFriendsApi.h"
#include "backend/IPubSub.h"
#include "backend/Session.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Restart.h"
#include "core/Signals.h"

#include <exception>

namespace quadlo::backend {

using Store = core::LocalStoreController;

struct Login::Services {
    core::SignalBus& signalBus;
    IPubSub& pubSub;
    IBackendApi& api;
    ICubesApi& cubes;
    IFriendsApi& friends;
    Session& session;
    Store& store;
};

Login::Login(core::SignalBus& signalBus, IPubSub& pubSub, IBackendApi& api, ICubesApi& cubes, IFriendsApi& friends,
             Session& session, Store& store, int buildNumber)
    : _services(std::make_unique<Services>(Services{signalBus, pubSub, api, cubes, friends, session, store})),
      _buildNumber(buildNumber)
{
    session.IsLoggedIn = false;
}

Login::~Login() = default;

void Login::Dispose()
{
    _services.reset();
}

template <class F>
auto Login::Guarded(F f)
{
    return [this, life = std::weak_ptr<Life>(_life), f = std::move(f)](const auto&... args) mutable {
        if (!life.expired() && _services)
            f(args...);
    };
}

bool Login::CheckVersionMismatchException(const core::Error& error)
{
    if (error.status != 426)
        return false;
    core::Restart::DoNow("Error");
    return true;
}

void Login::FirstLogin()
{
    if (_services)
        VerifySession();
}

void Login::VerifySession()
{
    const std::string token = Store::SessionToken();
    if (token.empty()) {
        DoLogin();
        return;
    }
    _services->api.Validate(token, Store::UniqueUserId())
        .Done(Guarded([this] { OnValidSession(); }), Guarded([this](const core::Error& error) {
                  if (!CheckVersionMismatchException(error))
                      DoLogin();
              }));
}

void Login::DoLogin()
{
    auto& s = *_services;
    s.store.SetSessionToken("");
    if (s.session.IsLoggedIn) {
        core::log::Warning("Logout..");
        s.session.IsLoggedIn = false;
    }

    const std::string userId = Store::UniqueUserId();
    if (userId.empty()) {
        s.api.Register(_buildNumber)
            .Done(Guarded([this](const wire::RegisterResponse& made) {
                      auto& store = _services->store;
                      store.SetUniqueUserId(made.uniqueUserId);
                      store.SetUserSecret(made.secretId);
                      store.SetSessionToken(made.session.token);
                      OnValidSession();
                  }),
                  // Without an account the app stays offline until the next start.
                  Guarded([](const core::Error& error) { CheckVersionMismatchException(error); }));
        return;
    }
    s.api.Login(userId, Store::UserSecret(), _buildNumber)
        .Done(Guarded([this](const wire::SessionResponse& session) { OnSession(session.token); }),
              Guarded([this](const core::Error& error) {
                  if (!CheckVersionMismatchException(error))
                      DoLogin();
              }));
}

void Login::OnSession(const std::string& token)
{
    _services->store.SetSessionToken(token);
    OnValidSession();
}

void Login::OnValidSession()
{
    auto& s = *_services;
    const std::string userId = Store::UniqueUserId();
    const std::string token = Store::SessionToken();
    s.api.SetSessionToken(token);
    s.cubes.SetSession(userId, token);
    s.friends.SetSession(userId, token);
    s.session.IsLoggedIn = true;
    s.pubSub.Connect(Store::UserSecret());
    try {
        s.signalBus.Fire(core::ApiEvent(core::ApiEventType::Login));
    } catch (const std::exception& e) {
        core::log::Warning(std::string("signal error: ") + e.what());
    }
}

void Login::Relogin()
{
    if (!_services || !_services->session.IsLoggedIn)
        return;
    _services->session.IsLoggedIn = false;
    _services->api.Login(Store::UniqueUserId(), Store::UserSecret(), _buildNumber)
        .Done(Guarded([this](const wire::SessionResponse& session) { OnSession(session.token); }),
              Guarded([](const core::Error&) { core::Restart::DoNow("Loading"); }));
}

} // namespace quadlo::backend
