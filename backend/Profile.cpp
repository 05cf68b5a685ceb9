#include "backend/Profile.h"

#include "core/LocalStoreController.h"
#include "core/Log.h"

namespace quadlo::backend {

void Profile::Fetch()
{
    core::log::Info("profile: fetch of the own account requested (no server client yet)");
}

void Profile::ChangeNickName(const std::string& nick)
{
    core::log::Info("profile: nickname change to \"" + nick + "\" requested (no server client yet)");
}

bool Profile::IsMyId(std::string_view id) const
{
    return id == core::LocalStoreController::UniqueUserId();
}

} // namespace quadlo::backend
