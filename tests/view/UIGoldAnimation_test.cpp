/*
 * Runs a flight of coins from its start until it hides, and then runs it a second time. Activate
 * on the root shows the node and lets the coins fly, each starting again with a picked clip after
 * a random wait. RunOut stops new flights, while the root stays visible until its StopDelay has
 * passed, which leaves coins in the air time to finish. The tests step the shared time by hand and
 * compare it with these delays.
 */
#include "view/UIGoldAnimation.h"

#include "tests/view/HudFixture.h"
#include "view/UIGoldAnimationRoot.h"

#include <gtest/gtest.h>

#include <set>

namespace quadlo::view {
namespace {

using testing::Hud;

// A flight of three coins, each with two clips of 0.5 s and a start delay of up to 0.3 s.
struct Flight {
    explicit Flight(Hud& hud)
    {
        engine::Node& node = hud.Box("Gold");
        root = &node.AddComponent<UIGoldAnimationRoot>();
        root->StopDelay = 1;
        root->Init(hud.time);
        for (int i = 0; i < 3; ++i) {
            engine::Node& coinNode = hud.Box("Coin" + std::to_string(i), &node);
            auto& coin = coinNode.AddComponent<UIGoldAnimation>();
            coin.Anim = &coinNode.AddComponent<engine::anim::Animation>();
            coin.Clips = {testing::Wobble("coin-left", 0.5f), testing::Wobble("coin-right", 0.5f)};
            coin.RandomStartTimeRange = 0.3f;
            coin.Root = root;
            coin.Init(hud.time, hud.random);
            coins.push_back(&coin);
        }
        node.SetActive(false);
    }
    int Flying() const
    {
        int n = 0;
        for (auto* coin : coins)
            n += coin->Anim->IsPlaying();
        return n;
    }

    UIGoldAnimationRoot* root = nullptr;
    std::vector<UIGoldAnimation*> coins;
};

TEST(UIGoldAnimation, CoinsKeepFlyingWhileTheFlightRunsAndStopAfterItRanOut)
{
    Hud hud;
    Flight flight(hud);
    hud.Frame();
    flight.root->Activate();
    hud.Frame();
    ASSERT_TRUE(flight.root->Running());
    for (auto* coin : flight.coins) {
        EXPECT_GE(coin->StartTime(), hud.time.Now());
        EXPECT_LT(coin->StartTime(), hud.time.Now() + 0.3);
        EXPECT_TRUE(coin->Anim->HasClip("coin-left") && coin->Anim->HasClip("coin-right"));
    }
    // Past the longest wait of 0.3 s but short of 0.5 s, when the first coin could finish, so all
    // three are in the air together.
    hud.Run(0.32);
    EXPECT_EQ(flight.Flying(), 3) << "each coin has left after its delay";

    std::set<std::string> clips;
    for (int i = 0; i < 120; ++i) {
        hud.Frame();
        for (auto* coin : flight.coins)
            clips.insert(coin->CurrentClip());
    }
    EXPECT_EQ(clips.size(), 2u) << "each new flight picks one of the coin's clips";
    // Coins wait up to 0.3 s between flights, so not all three need be in the air at this moment.
    EXPECT_GE(flight.Flying(), 1) << "still flying two seconds on";

    flight.root->RunOut();
    hud.Run(0.85); // a flight plus the longest wait before it
    EXPECT_EQ(flight.Flying(), 0);
    EXPECT_TRUE(flight.root->GetNode().ActiveSelf());
    hud.Run(0.2);
    EXPECT_FALSE(flight.root->GetNode().ActiveSelf()) << "StopDelay after it ran out";
}

TEST(UIGoldAnimation, AFlightShownAgainRunsAgain)
{
    Hud hud;
    Flight flight(hud);
    flight.root->Activate();
    hud.Run(0.5);
    flight.root->RunOut();
    hud.Run(1.1);
    ASSERT_FALSE(flight.root->GetNode().ActiveSelf());
    flight.root->Activate();
    // Longer than the StopDelay of 1 s, so a stop time kept from the first run would have hidden
    // the node again.
    hud.Run(1.5);
    EXPECT_TRUE(flight.root->GetNode().ActiveSelf());
    EXPECT_GE(flight.Flying(), 1);
}

} // namespace
} // namespace quadlo::view
