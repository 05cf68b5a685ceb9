#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quadlo::backend {
class Profile;
}
namespace quadlo::core {
class SignalBus;
namespace AdSignals {
struct Reward;
}
} // namespace quadlo::core

namespace quadlo::ui {

class IAds;

// The game's side of rewarded videos: shows them by placement and has the server credit the
// reward when the ad network reports one. A shop video pays what the network configures; a
// game-over video pays the amount the game-over screen offered. Application-wide; main thread.
class RewardedAdController {
public:
    enum class AdPlacements : std::int32_t {
        Shop = 0,
        GameLost = 1,
        GameWon = 2,
    };
    // The names the ad network and the server know the placements by, by value.
    static constexpr std::array<const char*, 3> PlacementNames{"shop", "game-lost", "game-won"};
    static std::string NameOf(AdPlacements placement);

    RewardedAdController(IAds& ads, backend::Profile& apiProfile, core::SignalBus& bus);
    ~RewardedAdController();
    RewardedAdController(const RewardedAdController&) = delete;
    RewardedAdController& operator=(const RewardedAdController&) = delete;

    // A video whose reward the network decides (the shop).
    void ShowRewardedVideo(AdPlacements placement);
    // A video that pays `gold` once watched (the game-over offers).
    void ShowRewardedVideo(AdPlacements placement, int gold);
    bool IsAdAvailable(AdPlacements placement);
    int GetAmount(AdPlacements placement);

    int GoldReward() const { return _goldReward; }

private:
    void OnReward(const core::AdSignals::Reward& reward);

    IAds& _ads;
    backend::Profile& _apiProfile;
    core::SignalBus& _bus;
    int _goldReward = 0;
};

} // namespace quadlo::ui
