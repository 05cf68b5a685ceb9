/*
 * Checks the offer on the game-over screen to watch an ad for a share of the stake, against a
 * match played through a server. When the panel is shown, the component looks at the outcome and
 * the match id, shows one button or none, and notes the match id in the device's store so that the
 * same match gets no second offer. A tap on the button leads to a reward that the server adds to
 * the account.
 */
#include "view/UIGameOverBoostAds.h"

#include "core/LocalStoreController.h"
#include "tests/view/OnlineHudFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::view {
namespace {

using Outcome = match::model::GameOver::LocalPlayerInfo;
using testing::OnlineHud;

// The offer panel of the game-over screen, hidden until the screen shows it.
struct Offer {
    Offer(OnlineHud& hud, core::LocalStoreController& store)
    {
        panel = &hud.Box("BoostAds");
        offer = &panel->AddComponent<UIGameOverBoostAds>();
        // Both buttons are assigned before Init, and the panel is hidden last, so that the tests
        // decide when it is first shown.
        offer->Boost = &hud.Button("Boost", {100, 400}, {400, 120}, panel);
        offer->Recover = &hud.Button("Recover", {600, 400}, {400, 120}, panel);
        offer->Init(hud.scene.serverGame, hud.scene.gameOver, hud.rewarded, store);
        panel->SetActive(false);
    }
    // "Boost", "Recover" or "" for what is offered.
    std::string Offered() const
    {
        // If both buttons were visible the result would be "BoostRecover", which matches none of
        // the expected values.
        return std::string(offer->Boost->ActiveSelf() ? "Boost" : "") + (offer->Recover->ActiveSelf() ? "Recover" : "");
    }

    engine::Node* panel = nullptr;
    UIGameOverBoostAds* offer = nullptr;
};

TEST(UIGameOverBoostAds, TheOfferIsItsPlacementsShareOfTheStake)
{
    struct Case {
        int percent;
        int fee;
        int reward;
    };
    // The share is rounded down to whole gold: 33 * 250 / 100 = 82.5 becomes 82, and 7 * 10 / 100
    // = 0.7 becomes 0.
    const Case cases[] = {{50, 250, 125}, {33, 250, 82}, {50, 300, 150}, {100, 50, 50}, {0, 250, 0}, {7, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UIGameOverBoostAds::RewardOf(c.percent, c.fee), c.reward) << c.percent << "% of " << c.fee;
}

TEST(UIGameOverBoostAds, AWinOffersABoostOnceWhichTheServerPays)
{
    OnlineHud hud;
    Offer offer(hud, hud.app.device.store);
    ASSERT_TRUE(hud.match.MoveEach());
    ASSERT_EQ(hud.match.rival.GiveUp(), 200);
    ASSERT_TRUE(hud.Until([&] { return hud.scene.gameOver.IsGameOver; }));
    ASSERT_EQ(hud.scene.gameOver.LocalPlayer, Outcome::Win);
    // Read after the match has ended, so the difference found later is the reward alone.
    const std::int64_t before = hud.ServerGold();

    offer.panel->SetActive(true);
    hud.Run(0.05);
    EXPECT_EQ(offer.Offered(), "Boost");
    EXPECT_EQ(offer.offer->Reward(), 50) << "100 % of the stake of 50";
    // The match is noted as soon as the offer is shown, before the button is tapped.
    EXPECT_EQ(hud.app.device.store.LastGameAdBonusReward(), hud.match.gameId);

    hud.Tap(*offer.offer->Boost);
    EXPECT_EQ(offer.Offered(), "");
    // "Pending" is reported first; waiting for a later entry means the server has answered before
    // the gold is compared.
    ASSERT_TRUE(hud.Until([&] { return !hud.purchases.empty() && hud.purchases.back() != "Pending"; }));
    EXPECT_EQ(hud.purchases, (std::vector<std::string>{"Pending", "Done true 50"}));
    EXPECT_EQ(hud.ServerGold(), before + 50);
    EXPECT_EQ(hud.resources.Gold, before + 50) << "the answer's account is shown";

    offer.panel->SetActive(false);
    hud.Run(0.05);
    offer.panel->SetActive(true);
    hud.Run(0.05);
    EXPECT_EQ(offer.Offered(), "") << "shown again for the same match: no second offer";
}

TEST(UIGameOverBoostAds, ALossOffersToRecoverAndARestartDoesNotOfferAgain)
{
    OnlineHud hud;
    ASSERT_TRUE(hud.match.MoveEach());
    hud.scene.gameState.SendGiveup();
    ASSERT_TRUE(hud.Until([&] { return hud.scene.gameOver.IsGameOver; }));
    ASSERT_EQ(hud.scene.gameOver.LocalPlayer, Outcome::Loose);
    {
        Offer offer(hud, hud.app.device.store);
        offer.panel->SetActive(true);
        hud.Run(0.05);
        EXPECT_EQ(offer.Offered(), "Recover");
        EXPECT_EQ(offer.offer->Reward(), 50);
        // The panel is removed and a frame run before the second one is built in the same scene.
        offer.panel->Destroy();
        hud.Run(0.05);
    }
    // The game starts again on the same device and comes back to the same match's end.
    core::LocalStoreController restarted(hud.app.device.folder);
    Offer again(hud, restarted);
    again.panel->SetActive(true);
    hud.Run(0.05);
    EXPECT_EQ(again.Offered(), "");
    // Showing the offer asks the server for nothing; only taking it up may.
    EXPECT_EQ(hud.Requests("/adreward"), 0u);
}

TEST(UIGameOverBoostAds, ADrawOrAMatchWithoutRecordOffersNothing)
{
    OnlineHud hud;
    Offer offer(hud, hud.app.device.store);
    hud.scene.gameOver.IsGameOver = true;
    hud.scene.gameOver.LocalPlayer = Outcome::Draw;
    offer.panel->SetActive(true);
    hud.Run(0.05);
    EXPECT_EQ(offer.Offered(), "");
    // The match is noted even when a draw leaves nothing to offer.
    EXPECT_EQ(hud.app.device.store.LastGameAdBonusReward(), hud.match.gameId) << "the match's offer was considered";

    hud.scene.serverGame.GameInfo = {}; // local play: no match id
    hud.scene.gameOver.LocalPlayer = Outcome::Win;
    hud.app.device.store.SetLastGameAdBonusReward("");
    // The offer is worked out when the panel is shown, so it has to be hidden and shown again for
    // the changed outcome to count.
    offer.panel->SetActive(false);
    hud.Run(0.05);
    offer.panel->SetActive(true);
    hud.Run(0.05);
    EXPECT_EQ(offer.Offered(), "");
}

} // namespace
} // namespace quadlo::view
