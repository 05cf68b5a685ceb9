/*
 * Offers a rewarded video when its node becomes active and passes the reward on when the player
 * accepts. Update notices the activation and calls Offer, which reads stake and match id from the
 * server's record, notes the id in the store and shows one button at most. The reward is worked
 * out at that moment and kept in _reward, which the click handlers hand to the ad controller.
 * Until Init has run, Offer does nothing.
 */
#include "view/UIGameOverBoostAds.h"

#include "core/LocalStoreController.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "match/Models.h"
#include "ui/RewardedAdController.h"

#include <cstdint>

namespace quadlo::view {

using Placement = ui::RewardedAdController::AdPlacements;

void UIGameOverBoostAds::Init(const match::model::ServerGameInfo& serverGame, const match::model::GameOver& gameOver,
                              ui::RewardedAdController& ads, core::LocalStoreController& store)
{
    _serverGame = &serverGame;
    _gameOver = &gameOver;
    _ads = &ads;
    _store = &store;
    HideOffers();
}

void UIGameOverBoostAds::Start()
{
    const auto wire = [](engine::Node* node, auto handler) {
        // A node that is unset or has no button is skipped, so a scene may leave out either offer.
        if (node)
            if (auto* button = node->GetComponent<engine::ui::Button>())
                button->OnClick().AddListener(handler);
    };
    wire(Boost, [this] { OnClickBoost(); });
    wire(Recover, [this] { OnClickRecover(); });
}

int UIGameOverBoostAds::RewardOf(int percent, int fee)
{
    // The division is done in float because in int every percentage from 0 to 99 would become 0.
    // The final cast drops the fraction: 10 percent of 55 is 5.5 and pays 5.
    return static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(fee));
}

void UIGameOverBoostAds::Update(const engine::Time& time)
{
    if (_shown.JustActivated(time))
        Offer();
}

void UIGameOverBoostAds::Offer()
{
    if (!_serverGame)
        return;
    // The record of the match as it ended; the panel shows only after the match is over.
    _fee = static_cast<std::int32_t>(static_cast<std::uint32_t>(_serverGame->GameInfo.fee & 0xffffffff));
    _gameId = _serverGame->GameInfo.gameid;
    if (_store->LastGameAdBonusReward() == _gameId)
        return;
    // Stored before the ads are asked, so a match for which no video is available now gets no
    // offer on a later activation either.
    _store->SetLastGameAdBonusReward(_gameId);
    if (_gameOver->LocalPlayerWon() && _ads->IsAdAvailable(Placement::GameWon)) {
        if (Boost)
            Boost->SetActive(true);
        _reward = RewardOf(_ads->GetAmount(Placement::GameWon), _fee);
    } else if (_gameOver->LocalPlayerLost() && _ads->IsAdAvailable(Placement::GameLost)) {
        if (Recover)
            Recover->SetActive(true);
        _reward = RewardOf(_ads->GetAmount(Placement::GameLost), _fee);
    }
}

void UIGameOverBoostAds::HideOffers()
{
    if (Boost)
        Boost->SetActive(false);
    if (Recover)
        Recover->SetActive(false);
}

void UIGameOverBoostAds::OnClickBoost()
{
    // The buttons go before the video is requested, so the same offer cannot be tapped a second
    // time.
    HideOffers();
    _ads->ShowRewardedVideo(Placement::GameWon, _reward);
}

void UIGameOverBoostAds::OnClickRecover()
{
    HideOffers();
    _ads->ShowRewardedVideo(Placement::GameLost, _reward);
}

} // namespace quadlo::view
