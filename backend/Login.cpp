/*
 * Takes the device from stored credentials to a live session. FirstLogin checks a stored token,
 * DoLogin logs in or registers when that fails, and both ways end in OnValidSession, which hands
 * the session out. The store is the link between the steps: each reads the id, secret and token
 * from it afresh, so they must be written before the next step runs. Answers arrive later through
 * Guarded, which drops them after disposal.
 */
#include "backend/Login.h"

#include "backend/IBackendApi.h"
#include "backend/ICubesApi.h"
#include "backend/IFriendsApi.h"
#include "backend/IPubSub.h"
#include "backend/Session.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Restart.h"
#include "core/Signals.h"

#include <exception>

namespace quadlo::backend {

using Store = core::LocalStoreController;

// Held behind one pointer so that a single reset drops all the collaborators; a null pointer also
// marks this object as disposed.
struct Login::Services {
    core::SignalBus& signalBus;
    IPubSub& pubSub;
    IBackendApi& api;
    ICubesApi& cubes;
    IFriendsApi& friends;
    Session& session;
    Store& store;
    core::FrameTaskRunner& tasks;
};

Login::Login(core::SignalBus& signalBus, IPubSub& pubSub, IBackendApi& api, ICubesApi& cubes, IFriendsApi& friends,
             Session& session, Store& store, core::FrameTaskRunner& tasks, int buildNumber)
    : _services(std::make_unique<Services>(Services{signalBus, pubSub, api, cubes, friends, session, store, tasks})),
      _buildNumber(buildNumber)
{
    // Within this class only OnValidSession sets this to true, so a Session kept from an earlier
    // run starts signed out.
    session.IsLoggedIn = false;
}

Login::~Login()
{
    Dispose();
}

void Login::Dispose()
{
    // The runner is reached through the services, so the waiting retry is stopped before they are
    // dropped. The destructor calls this again after an explicit Dispose and then finds nothing to
    // stop.
    if (_services)
        _services->tasks.SafeStop(_registerTask);
    _services.reset();
}

template <class F>
auto Login::Guarded(F f)
{
    // The life token is tested first because reading _services goes through `this`, which is gone
    // once the token has expired. The second test covers an object that is disposed but still
    // exists.
    return [this, life = std::weak_ptr<Life>(_life), f = std::move(f)](const auto&... args) mutable {
        if (!life.expired() && _services)
            f(args...);
    };
}

bool Login::CheckVersionMismatchException(const core::Error& error)
{
    if (error.status != 426)
        return false;
    // True tells the caller to stop, since a retry would compete with the restart just requested.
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
                  Count(error);
                  // Every other failure, even no answer at all, leads to a full login, so a token
                  // that could not be checked is given up.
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

    std::string userId = Store::UniqueUserId();
    if (!userId.empty() && Store::UserSecret().empty()) {
        // An id without its secret (an older build's interrupted registration) can never log in.
        core::log::Warning("login: the stored account " + userId + " has no secret; registering a new one");
        if (!SetAsideAccount())
            return;
        // Clearing the local copy leads this same call into the registration branch below.
        userId.clear();
    }
    if (userId.empty()) {
        s.api.Register(_buildNumber)
            .Done(Guarded([this](const wire::RegisterResponse& made) {
                      // All three values must be stored before OnValidSession, which reads the id
                      // and token back from the store.
                      if (!_services->store.KeepAccount(made.uniqueUserId, made.secretId, made.session.token)) {
                          core::log::Error("registration: the new account could not be stored; no session until "
                                           "the next start");
                          return;
                      }
                      OnValidSession();
                  }),
                  Guarded([this](const core::Error& error) {
                      core::log::Warning("registration failed: " + Describe(error));
                      Count(error);
                      if (CheckVersionMismatchException(error))
                          return;
                      // Without an account nothing else can work: keep trying, calmly.
                      _services->tasks.SafeStop(_registerTask);
                      // The handle is overwritten here, so the previous task had to be stopped
                      // first; Dispose can stop only the one it holds.
                      _registerTask = _services->tasks.Start([this] { return RegisterLater(); }, "register-again");
                  }));
        return;
    }
    // The error handler keeps its own copy of the id, so its messages name the account that was
    // tried even if the store has changed.
    s.api.Login(userId, Store::UserSecret(), _buildNumber)
        .Done(Guarded([this](const wire::SessionResponse& session) { OnSession(session.token); }),
              Guarded([this, userId](const core::Error& error) {
                  core::log::Warning("login of " + userId + " failed: " + Describe(error));
                  Count(error);
                  if (CheckVersionMismatchException(error))
                      return;
                  // Only a refusal of the login itself says the account is gone (a reset server);
                  // busy servers, errors and silence are tried again.
                  if (error.status == UnknownAccountStatus) {
                      core::log::Warning("login: the server no longer knows " + userId +
                                         "; setting it aside and registering a new account");
                      if (!SetAsideAccount())
                          return;
                      // Set once the old account is out of the way, before the new one is
                      // registered, so it can be true while no session exists yet.
                      _replaced = true;
                  }
                  // Reads the store again: an account still there is logged in again, while
                  // without one a new account is registered.
                  DoLogin();
              }));
}

engine::Task Login::RegisterLater()
{
    co_await engine::WaitRealSeconds(RegisterRetrySeconds);
    // Checked after the wait, as five seconds leave time for a disposal or for a session gained
    // another way.
    if (_services && !_services->session.IsLoggedIn)
        DoLogin();
}

bool Login::SetAsideAccount()
{
    if (_services->store.SetAsideStoredAccount())
        return true;
    core::log::Error("login: the old account could not be set aside; no session until the next start");
    return false;
}

std::string Login::Describe(const core::Error& error)
{
    // The message and status only: the request's address holds the secret.
    if (error.status == 0)
        return error.message + " (no status)";
    return error.message + " (status " + std::to_string(error.status) + ")";
}

void Login::OnSession(const std::string& token)
{
    // Stored first because OnValidSession takes the token from the store and not as an argument.
    _services->store.SetSessionToken(token);
    OnValidSession();
}

void Login::Count(const core::Error& error)
{
    // No status or a 503 counts; a 401 or 426 does not, because there the server did answer.
    if (error.status == 0 || error.status >= 500)
        ++_unreached;
}

void Login::OnValidSession()
{
    _unreached = 0;
    auto& s = *_services;
    const std::string userId = Store::UniqueUserId();
    const std::string token = Store::SessionToken();
    // The clients get the token before the flag and the signal, so a listener that sends a request
    // at once already uses the new session.
    s.api.SetSessionToken(token);
    s.cubes.SetSession(userId, token);
    s.friends.SetSession(userId, token);
    s.session.IsLoggedIn = true;
    s.pubSub.Connect(Store::UserSecret());
    // A listener's exception is logged and goes no further; the session stays valid, as everything
    // above is already done.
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
    // Cleared before the request, so a second call while the first is in flight returns early.
    // OnSession leads to the flag being set again.
    _services->session.IsLoggedIn = false;
    _services->api.Login(Store::UniqueUserId(), Store::UserSecret(), _buildNumber)
        .Done(Guarded([this](const wire::SessionResponse& session) { OnSession(session.token); }),
              Guarded([](const core::Error& error) {
                  // Unlike DoLogin, this neither counts the failure nor treats 426 apart: any
                  // error restarts at "Loading", where signing in begins anew.
                  core::log::Warning("re-login failed: " + Describe(error));
                  core::Restart::DoNow("Loading");
              }));
}

} // namespace quadlo::backend
