/*
 * Links a shown video to the gold claimed for it. A show call stores the offered gold and passes
 * the placement's name to the ad service; the reward signal later comes back with that name, and
 * OnReward picks the amount to claim.
 */
#include "ui/RewardedAdController.h"

#include "backend/Profile.h"
#include "core/Signals.h"
#include "ui/IAds.h"

namespace quadlo::ui {

std::string RewardedAdController::NameOf(AdPlacements placement)
{
    // A value outside the enumeration throws std::out_of_range.
    return PlacementNames.at(static_cast<std::size_t>(placement));
}

RewardedAdController::RewardedAdController(IAds& ads, backend::Profile& apiProfile, core::SignalBus& bus)
    : _ads(ads), _apiProfile(apiProfile), _bus(bus)
{
    _bus.Subscribe<core::AdSignals::Reward>(this, &RewardedAdController::OnReward);
}

RewardedAdController::~RewardedAdController()
{
    _bus.UnsubscribeAll(this);
}

void RewardedAdController::ShowRewardedVideo(AdPlacements placement)
{
    // Clears the amount of an earlier offer, which GoldReward would otherwise still return.
    _goldReward = 0;
    _ads.ShowRewardedVideo(NameOf(placement));
}

void RewardedAdController::ShowRewardedVideo(AdPlacements placement, int gold)
{
    _goldReward = gold;
    _ads.ShowRewardedVideo(NameOf(placement));
}

bool RewardedAdController::IsAdAvailable(AdPlacements placement)
{
    return _ads.IsAdAvailable(NameOf(placement));
}

int RewardedAdController::GetAmount(AdPlacements placement)
{
    return _ads.GetAmount(NameOf(placement));
}

void RewardedAdController::OnReward(const core::AdSignals::Reward& reward)
{
    // Only the shop uses the reported amount. A "game-won" video offered for 50 claims 50, even if
    // the signal says 100.
    if (reward.name == NameOf(AdPlacements::Shop))
        _apiProfile.ClaimAdReward(reward.name, reward.amount);
    else
        _apiProfile.ClaimAdReward(reward.name, _goldReward);
}

} // namespace quadlo::ui
