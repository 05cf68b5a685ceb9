/*
 * Drives the desktop ad service on a hand-advanced clock and checks what reaches the signal bus.
 * `Network` holds the bus, the action queue, the clock and the service, and records the rewards
 * and status reports it hears. A test calls the service, then steps `Frame`; reports wait in the
 * queue, so they are heard in a later frame and not during the call.
 */
#include "ui/MockAds.h"

#include "core/MainThreadActions.h"
#include "core/Signals.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

struct Network {
    Network()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::AdSignals::Reward>(this, [this](const core::AdSignals::Reward& r) {
            rewards.push_back(r.name + " " + std::to_string(r.amount));
        });
        bus.Subscribe<core::AdSignals::Status>(this, [this](const core::AdSignals::Status&) { ++statuses; });
        time.BeginFrame();
    }
    ~Network() { bus.UnsubscribeAll(this); }

    // One frame of `seconds`: the queued reports run, then the service ticks.
    void Frame(double seconds = 1.0 / 60)
    {
        time.Advance(seconds);
        time.BeginFrame();
        actions.Tick(seconds);
        if (ads)
            ads->Tick(seconds);
    }

    // Bus, queue and clock stand before `ads`, which is built from them; members are destroyed in
    // reverse order, so the service goes first.
    core::SignalBus bus;
    core::MainThreadActions actions;
    engine::Time time = engine::Time::Driven();
    std::unique_ptr<MockAds> ads = std::make_unique<MockAds>(bus, actions, time);
    std::vector<std::string> rewards;
    int statuses = 0;
};

TEST(MockAds, EveryPlacementHasAVideoThatPaysOneHundred)
{
    Network network;
    for (const char* placement : {"shop", "game-lost", "game-won"}) {
        EXPECT_TRUE(network.ads->IsAdAvailable(placement));
        EXPECT_EQ(network.ads->GetAmount(placement), 100);
    }
}

TEST(MockAds, AShownVideoRewardsInTheNextFrameLikeANetworkCallback)
{
    Network network;
    network.ads->ShowRewardedVideo("game-won");
    network.ads->ShowRewardedVideo("shop");
    EXPECT_TRUE(network.rewards.empty()) << "never from inside the call that showed it";
    network.Frame();
    EXPECT_EQ(network.rewards, (std::vector<std::string>{"game-won 100", "shop 100"}));
    EXPECT_EQ(network.ads->AdsShown(), 2);
    network.Frame();
    EXPECT_EQ(network.rewards.size(), 2u);
}

TEST(MockAds, ReportsAvailabilityEveryFiveSeconds)
{
    Network network;
    // 4.9 s plus 1/60 s is about 4.917 s, still short of five; the 0.1 s step then brings it to
    // about 5.017 s.
    network.Frame(4.9);
    network.Frame();
    EXPECT_EQ(network.statuses, 0);
    network.Frame(0.1); // due now; reported in the next frame
    network.Frame();
    EXPECT_EQ(network.statuses, 1);
    // 660 frames of 1/60 s add 11 s, taking the clock to about 16 s: room for two more reports,
    // three in all.
    for (int i = 0; i < 60 * 11; ++i)
        network.Frame();
    EXPECT_EQ(network.statuses, 3);
}

TEST(MockAds, ReportsOfAServiceThatIsGoneAreDropped)
{
    Network network;
    network.ads->ShowRewardedVideo("shop");
    // The reward is still queued when the service is destroyed, and the next frame runs that
    // queue.
    network.ads.reset();
    network.Frame();
    EXPECT_TRUE(network.rewards.empty());
}

} // namespace
} // namespace quadlo::ui
