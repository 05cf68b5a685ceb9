#pragma once

#include "core/Lifecycle.h"
#include "core/Promise.h"
#include "engine/TaskScheduler.h"

#include <memory>
#include <string>
#include <utility>

namespace quadlo::core {
class FrameTaskRunner;
class LocalStoreController;
class SignalBus;
} // namespace quadlo::core

namespace quadlo::backend {

class IBackendApi;
class ICubesApi;
class IFriendsApi;
class IPubSub;
struct Session;

// Signs the device in: registers an anonymous account on the first start and keeps its id,
// secret and token in the store; later starts validate the stored token or log in again.
// A failed login is logged (never the secret) and sent again, except when the server answers
// 401, that is no longer knows the account (its database was reset): the old id and secret are
// then set aside in protected storage and a new account is registered.
// A valid session goes to the REST clients and opens the push channel, then ApiEvent Login
// is sent. A 426 answer (this build is too old) restarts the application into "Error".
// A registration that fails otherwise (no network on the very first start) is sent again
// every RegisterRetrySeconds, so the first start goes on once the server can be reached.
// Application-wide; main thread only.
class Login final : public core::IDisposable {
public:
    // The answer to a login whose account the server does not know (or whose secret is wrong).
    static constexpr int UnknownAccountStatus = 401;
    // Real seconds between a failed registration and the next one.
    static constexpr double RegisterRetrySeconds = 5;

    Login(core::SignalBus& signalBus, IPubSub& pubSub, IBackendApi& api, ICubesApi& cubes, IFriendsApi& friends,
          Session& session, core::LocalStoreController& store, core::FrameTaskRunner& tasks, int buildNumber);
    ~Login();
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    // At start-up: validates the stored session, or logs in or registers.
    void FirstLogin();
    // Logs in again with the stored id and secret when logged in; a failure restarts the
    // application at "Loading".
    void Relogin();

    // Drops the collaborators; answers arriving later are ignored.
    void Dispose() override;

    // How many attempts to validate, log in or register since the last session found the server
    // unreachable or failing (no answer, or a 5xx one): the connecting screen says so.
    int UnreachedAttempts() const { return _unreached; }
    // Whether a sign-in since the last call gave up an account the server no longer knew (a
    // server whose database was reset) for a new one; the menu tells the player once.
    bool TakeReplacedAccount() { return std::exchange(_replaced, false); }

    // True for a request error with status 426, after restarting the application into "Error".
    static bool CheckVersionMismatchException(const core::Error& error);

private:
    struct Life {};
    struct Services;

    void VerifySession();
    void DoLogin();
    engine::Task RegisterLater();
    void OnSession(const std::string& token);
    void OnValidSession();
    // False, logged, when the stored account cannot be moved out of the way.
    bool SetAsideAccount();
    static std::string Describe(const core::Error& error);
    // Counts `error` among the unreached attempts when the server did not answer it properly.
    void Count(const core::Error& error);
    // `f` wrapped so that it does nothing once this object is disposed or gone.
    template <class F>
    auto Guarded(F f);

    std::unique_ptr<Services> _services;
    int _buildNumber;
    engine::TaskHandle _registerTask;
    int _unreached = 0;
    bool _replaced = false;
    std::shared_ptr<Life> _life = std::make_shared<Life>();
};

} // namespace quadlo::backend
