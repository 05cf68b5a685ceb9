#include "ui/RewardedAdController.h"

#include "tests/backend/ClientFixture.h"
#include "ui/MockAds.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using backend::testing::Client;
using backend::testing::Player;
using backend::testing::ServerProcess;
using Placement = RewardedAdController::AdPlacements;

// A logged-in device whose rewarded videos play on the desktop ad service and are credited by
// the real server.
struct Viewer {
    explicit Viewer(ServerProcess& server) : server(server), client(server)
    {
        if (!client.LogIn())
            throw std::runtime_error("the device could not log in");
    }

    std::int64_t Gold() const { return client.resources.Gold; }
    // Fetches the account again and waits for its gold.
    std::int64_t FetchGold()
    {
        const int before = client.Count("ModelChange Resources");
        client.profileController.Fetch();
        if (!client.device.RunUntil([&] { return client.Count("ModelChange Resources") > before; }))
            ADD_FAILURE() << "no account record";
        return Gold();
    }
    // The answer to the claim of a watched video; empty before it. Friend lists fetched with
    // each account record may arrive after it.
    std::string Claim() const
    {
        for (const auto& s : client.signals)
            if (s.rfind("PurchaseEvent Done", 0) == 0)
                return s;
        return {};
    }
    // Frames until the server answered the claim of a watched video.
    bool UntilClaimed()
    {
        return client.device.RunUntil([&] { return client.Count("PurchaseEvent Pending") > 0 && !Claim().empty(); });
    }
    // A match on stage 0 with a new player, which gives up after a move each: the device won.
    void WinAMatch()
    {
        Player rival = backend::testing::RegisterPlayer(server, "Rival");
        const Player self = client.Self();
        ASSERT_EQ(self.Get(server, "/match/0?d=0").status, 200);
        ASSERT_EQ(rival.Get(server, "/match/0?d=0").status, 200);
        server.Advance(std::chrono::seconds(6)); // the warm-up
        ASSERT_EQ(self.Get(server, "/game/move?v=0").status, 200);
        ASSERT_EQ(rival.Get(server, "/game/move?v=1").status, 200);
        ASSERT_EQ(rival.Get(server, "/game/giveup").status, 200);
    }

    ServerProcess& server;
    Client client;
    MockAds ads{client.device.bus, client.device.actions, client.device.loop.GetTime()};
    RewardedAdController controller{ads, client.profileController, client.device.bus};
};

TEST(RewardedAdController, PlacementsGoToTheNetworkByTheirNames)
{
    EXPECT_EQ(RewardedAdController::NameOf(Placement::Shop), "shop");
    EXPECT_EQ(RewardedAdController::NameOf(Placement::GameLost), "game-lost");
    EXPECT_EQ(RewardedAdController::NameOf(Placement::GameWon), "game-won");
}

TEST(RewardedAdController, AGameOverVideoIsCreditedWithTheOfferedAmountByTheServer)
{
    ServerProcess server;
    Viewer viewer(server);
    viewer.WinAMatch();
    const std::int64_t before = viewer.FetchGold();
    viewer.client.signals.clear();

    viewer.controller.ShowRewardedVideo(Placement::GameWon, 25);
    ASSERT_TRUE(viewer.UntilClaimed());
    EXPECT_EQ(viewer.Claim(), "PurchaseEvent Done true 25 ");
    EXPECT_EQ(viewer.Gold(), before + 25);
    EXPECT_EQ(viewer.FetchGold(), before + 25) << "stored by the server";
    ASSERT_TRUE(viewer.client.device.RunUntilAnswered());
    EXPECT_EQ(server.Seen("/user/" + viewer.client.Self().id + "/adreward").size(), 1u);
}

TEST(RewardedAdController, AShopVideoPaysTheNetworksAmountWhateverWasOfferedBefore)
{
    ServerProcess server({.args = {"--shop-ad-amount", "100"}});
    Viewer viewer(server);
    const std::int64_t before = viewer.FetchGold();
    viewer.client.signals.clear();

    viewer.controller.ShowRewardedVideo(Placement::GameWon, 37);
    viewer.controller.ShowRewardedVideo(Placement::Shop);
    EXPECT_EQ(viewer.controller.GoldReward(), 0);
    // Both videos report; the game-over one is refused without a finished match.
    ASSERT_TRUE(viewer.client.device.RunUntil([&] { return viewer.client.Count("PurchaseEvent Pending") == 2; }));
    ASSERT_TRUE(viewer.client.device.RunUntil([&] {
        int done = 0;
        for (const auto& s : viewer.client.signals)
            done += s.rfind("PurchaseEvent Done", 0) == 0;
        return done == 2;
    }));
    EXPECT_TRUE(viewer.client.Has("PurchaseEvent Done true 100 "));
    EXPECT_TRUE(viewer.client.Has("PurchaseEvent Done false 0 ")) << "a game-over video without a game: refused";
    EXPECT_EQ(viewer.FetchGold(), before + 100);
}

} // namespace
} // namespace quadlo::ui
