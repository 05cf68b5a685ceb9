/*
 * Checks on each tick whether the session is due for validation, and sends the stored token and
 * user id if so. Only a failed validation has a consequence: a new login.
 */
#include "backend/SessionKeepAlive.h"

#include "backend/IBackendApi.h"
#include "backend/Login.h"
#include "backend/Session.h"
#include "core/LocalStoreController.h"
#include "engine/Time.h"

namespace quadlo::backend {

SessionKeepAlive::SessionKeepAlive(IBackendApi& api, Session& session, Login& login, const engine::Time& time)
    : _api(api), _session(session), _login(login), _time(time)
{}

void SessionKeepAlive::Tick(double)
{
    if (!_session.IsLoggedIn)
        return;
    const double now = _time.RealTimeSinceStart();
    // Strictly more than 30: validated at 100, the next is due just after 130, or sooner if
    // LastError exceeds 100.
    if (!(_api.LastError() > _lastValidation || now - _lastValidation > SessionRefreshTimeout))
        return;
    // Stamped before the answer arrives, so the next ticks don't send the same request again.
    _lastValidation = now;
    _api.Validate(core::LocalStoreController::SessionToken(), core::LocalStoreController::UniqueUserId())
        .Done([] {},
              [this, life = std::weak_ptr<Life>(_life)](const core::Error&) {
                  // _life dies with this object, so a late failure never touches a destroyed one.
                  if (!life.expired())
                      _login.Relogin();
              });
}

} // namespace quadlo::backend
