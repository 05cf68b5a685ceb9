#pragma once

#include "engine/Component.h"
#include "view/ActivationWatch.h"

#include <string>

namespace quadlo::core {
class LocalStoreController;
}
namespace quadlo::engine {
class Node;
}
namespace quadlo::match::model {
struct GameOver;
struct ServerGameInfo;
} // namespace quadlo::match::model
namespace quadlo::ui {
class RewardedAdController;
}

namespace quadlo::view {

// The rewarded-video offer of the game-over screen, made at most once per match id (kept in the
// device store, so also across restarts): after a win a video that raises the prize (Boost),
// after a loss one that makes up part of the stake (Recover), each paying its placement's
// percentage of the stake. Match scene; main thread only.
class UIGameOverBoostAds : public engine::ClonableComponent<UIGameOverBoostAds> {
public:
    void Init(const match::model::ServerGameInfo& serverGame, const match::model::GameOver& gameOver,
              ui::RewardedAdController& ads, core::LocalStoreController& store);

    void Start() override;
    void Update(const engine::Time& time) override;

    void OnClickBoost();
    void OnClickRecover();

    // trunc(percent / 100 x fee) in single precision: 33 % of 250 is 82.
    static int RewardOf(int percent, int fee);
    int Reward() const { return _reward; }

    engine::Node* Boost = nullptr; // carries the button that calls OnClickBoost
    engine::Node* Recover = nullptr; // carries the button that calls OnClickRecover

private:
    void Offer();
    void HideOffers();

    const match::model::ServerGameInfo* _serverGame = nullptr;
    const match::model::GameOver* _gameOver = nullptr;
    ui::RewardedAdController* _ads = nullptr;
    core::LocalStoreController* _store = nullptr;
    ActivationWatch _shown;
    int _fee = 0;
    std::string _gameId;
    int _reward = 0;
};

} // namespace quadlo::view
