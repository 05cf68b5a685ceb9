#include "backend/XPController.h"

#include "backend/ISocialLogin.h"
#include "backend/Models.h"
#include "backend/Profile.h"
#include "core/Signals.h"
#include "protocol/Account.h"

namespace quadlo::backend {

void XPController::ApiUpdate(const wire::Profile& data)
{
    Profile::SetUserInfo(data.info, data.userId, _profile);
    _profile.UserID = DisplayId(_profile.UserID);
    _profile.IsInGame = !data.gameId.empty();
    _profile.ApiData = data;
    if (data.socialLogins.gameCenterId.empty() && data.socialLogins.googleSignInId.empty())
        _socialLogin.Authenticate();
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Profile));
}

std::string XPController::DisplayId(std::string_view id)
{
    std::string shown(id);
    // The bound is recomputed as the text grows; a dash never goes at or past the end, so
    // long ids neither end in "-" nor run past the text.
    for (std::size_t i = 1; i < shown.size() / 3; ++i) {
        const std::size_t at = 4 * i - 1;
        if (at >= shown.size())
            break;
        shown.insert(at, 1, '-');
    }
    return shown;
}

} // namespace quadlo::backend
