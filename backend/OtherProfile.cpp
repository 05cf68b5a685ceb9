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
    _api.GetOtherProfile(core::LocalStoreController::UniqueUserId(), id)
        .Done(_lifetime.Guard([this, id](const wire::UserInfo& info) {
            Profile::SetUserInfo(info, id, _profile);
            _bus.Fire(core::ModelChange(core::ModelChange::Kind::OtherProfile));
            _fetching = false;
        }),
              _lifetime.Guard([this](const core::Error& error) {
                  core::log::Error("other profile: fetch failed: " + error.message);
                  _fetching = false;
              }));
}

} // namespace quadlo::backend
