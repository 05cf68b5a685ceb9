#include "backend/Profile.h"

#include "backend/Models.h"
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

void Profile::SetUserInfo(const wire::UserInfo& info, const std::string& id, model::IProfile& profile)
{
    profile.UserID = id;
    profile.Nick = info.nick;
    profile.Country = info.country;
    profile.GoldWon = info.goldWon;
    profile.GamesPlayed = info.games;
    profile.GamesWon = info.gamesWon;
    profile.WinStreak = info.streak;
    profile.CubesPlaced = info.cubesPlaced;
    profile.AvgTimePerMove = info.timePerMoveAvg;
    profile.AvgCubesPerWin = info.cubesPerWinAvg;
    profile.LastLogin = info.lastlogin;
}

} // namespace quadlo::backend
