/*
 * Asks the API for a player by id and lets one of two handlers record the outcome. Both compare
 * their captured request number with the newest one before touching model or flags, so even two
 * fetches of the same id stay apart.
 */
#include "backend/OtherProfile.h"

#include "backend/IBackendApi.h"
#include "backend/Models.h"
#include "backend/Profile.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Signals.h"

namespace quadlo::backend {

void OtherProfile::Fetch(const std::string& id)
{
    _fetching = true;
    _failed = false;
    _requested = id;
    const std::uint64_t request = ++_request;
    _api.GetOtherProfile(core::LocalStoreController::UniqueUserId(), id)
        .Done(_lifetime.Guard([this, id, request](const wire::UserInfo& info) {
            if (request != _request)
                return; // a newer fetch asked for someone else
            Profile::SetUserInfo(info, id, _profile);
            _fetching = false;
            _bus.Fire(core::ModelChange(core::ModelChange::Kind::OtherProfile));
        }),
              _lifetime.Guard([this, request](const core::Error& error) {
                  // Logged before the number check, so a superseded fetch still leaves its error
                  // in the log while the flags stay untouched.
                  core::log::Error("other profile: fetch failed: " + error.message);
                  if (request != _request)
                      return;
                  _fetching = false;
                  _failed = true;
              }));
}

} // namespace quadlo::backend
