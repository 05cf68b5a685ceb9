/*
 * Exercises the routes that change a player's gold: free gold, skins, store purchases and rewarded
 * videos. Each test starts a server of its own and registers players, who begin with 1000 gold, so
 * the expected balances are running sums from there. Waiting periods are crossed with
 * server.Advance instead of sleeping. Refusals are checked by status and then by reading the
 * balance again, because a refused request must leave it untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/Wire.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

using namespace std::chrono_literals;

// The amount is only what the client claims. The credit follows the pack, so a test may pass any
// number here; the transaction id is what makes two purchases the same or different.
std::string Purchase(const std::string& pack, const std::string& tid, int amount = 12500)
{
    wire::PurchasedRequest request{"google", amount, pack, "store-1", "receipt", tid};
    return wire::Encode(request);
}

std::string Reward(const std::string& name, int amount)
{
    return wire::Encode(wire::AdRewardRequest{name, amount});
}

TEST(Economy, FreeGoldComesEveryFourHoursAndAMinuteEarlyIsAccepted)
{
    TestServer server;
    auto player = Register(server);
    auto claimed = player.User("/gold/claimfree");
    ASSERT_EQ(claimed.status, 200);
    EXPECT_EQ(claimed.Json()["priv"]["resources"]["gold"], 1100);
    auto claimedAt = claimed.Json()["priv"]["resources"]["lastfreetime"].get<std::int64_t>();
    EXPECT_EQ(claimedAt, server.Now());
    EXPECT_EQ(claimed.Json()["userId"], player.id) << "the whole profile comes back";

    EXPECT_EQ(player.User("/gold/claimfree").status, 409);
    // The claim is retried at 3:58:59 and is still a second too early; two seconds later, at
    // 3:59:01, it falls inside the forgiven minute. The refusals in between must not restart the
    // wait, or the last claim would fail.
    server.Advance(4h - 61s);
    EXPECT_EQ(player.User("/gold/claimfree").status, 409);
    server.Advance(2s);
    auto again = player.User("/gold/claimfree");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.Json()["priv"]["resources"]["gold"], 1200);
    EXPECT_EQ(player.Gold(), 1200);
}

TEST(Economy, SkinsAreBoughtAtTheirCostOnceAndOnlyOwnedOnesSelected)
{
    TestServer server;
    auto player = Register(server);
    EXPECT_EQ(player.User("/cubes/8/buy").status, 200); // costs 250
    EXPECT_EQ(player.Gold(), 750);
    // Buying again answers 200 rather than an error, so a client may repeat the request after a
    // lost answer.
    EXPECT_EQ(player.User("/cubes/8/buy").status, 200);
    EXPECT_EQ(player.Gold(), 750) << "an owned skin is not charged again";
    // Skins 0 and 1 were never bought here: a new player already owns them.
    EXPECT_EQ(player.Profile()["cubes"]["inventory"], nlohmann::json::array({0, 1, 8}));

    auto selected = player.User("/cubes/8/select");
    ASSERT_EQ(selected.status, 200);
    EXPECT_EQ(selected.Json()["cubeid"], 8);
    EXPECT_EQ(player.Profile()["info"]["cubeid"], 8);

    struct Case {
        const char* path;
        int status;
    };
    // Buying checks the catalogue and the price, while selecting checks only ownership as far as
    // the player can see: skin 99 gives 404 when bought but 409 when selected. With 750 gold left,
    // the 2500 for skin 32 is out of reach.
    const Case refusals[] = {
        {"/cubes/9/select", 409}, // not owned
        {"/cubes/32/buy", 402}, // costs 2500
        {"/cubes/99/buy", 404}, // not in the catalogue
        {"/cubes/99/select", 409}, {"/cubes/x/buy", 400},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(player.User(c.path).status, c.status) << c.path;
    // None of the refusals may have charged gold, changed the selection or added a skin.
    EXPECT_EQ(player.Gold(), 750);
    EXPECT_EQ(player.Profile()["info"]["cubeid"], 8);
    EXPECT_EQ(player.Profile()["cubes"]["inventory"], nlohmann::json::array({0, 1, 8}));
}

TEST(Economy, PurchasesAreRefusedWithoutTheDevelopmentStore)
{
    TestServer server;
    auto player = Register(server);
    EXPECT_EQ(player.Post(wire::path::GoldPurchased(player.id), Purchase("gold_tier2", "t-1")).status, 403);
    EXPECT_EQ(player.Gold(), 1000);
}

TEST(Economy, APurchaseIsCreditedOnceWithThePacksGold)
{
    TestServer server({"--dev-store"});
    auto player = Register(server);
    auto path = wire::path::GoldPurchased(player.id);
    // The claimed 999999 is ignored: gold_tier5 adds 32500, so 1000 becomes 33500. The answer
    // holds the resources alone, and lastfreetime is 0 because free gold was never claimed.
    auto bought = player.Post(path, Purchase("gold_tier5", "t-1", 999999));
    ASSERT_EQ(bought.status, 200);
    EXPECT_EQ(bought.Json(), nlohmann::json({{"gold", 33500}, {"lastfreetime", 0}}));
    // The same account repeating a transaction gets a success with the unchanged balance, whereas
    // another account using that id is refused.
    auto repeated = player.Post(path, Purchase("gold_tier5", "t-1"));
    EXPECT_EQ(repeated.status, 200);
    EXPECT_EQ(repeated.Json()["gold"], 33500);
    auto other = Register(server);
    EXPECT_EQ(other.Post(wire::path::GoldPurchased(other.id), Purchase("gold_tier5", "t-1")).status, 409)
        << "another account's transaction";
    EXPECT_EQ(other.Gold(), 1000);
    // A new transaction id is credited again: 33500 + 12500 = 46000.
    EXPECT_EQ(player.Post(path, Purchase("gold_tier2", "t-2")).Json()["gold"], 46000);

    EXPECT_EQ(player.Post(path, Purchase("gold_tier99", "t-3")).status, 400);
    EXPECT_EQ(player.Post(path, Purchase("gold_tier2", "")).status, 400);
    EXPECT_EQ(player.Gold(), 46000);
}

TEST(Economy, ShopVideosPayTheConfiguredAmountAFewTimesADay)
{
    TestServer server({"--shop-ad-amount", "20", "--shop-ads-per-day", "3"});
    auto player = Register(server);
    auto path = wire::path::ClaimAdReward(player.id);
    for (int i = 1; i <= 3; ++i) {
        // The request asks for 5000, yet each video pays the configured 20, so the third one
        // leaves 1060.
        auto paid = player.Post(path, Reward("shop", 5000));
        ASSERT_EQ(paid.status, 200);
        EXPECT_EQ(paid.Json()["priv"]["resources"]["gold"], 1000 + 20 * i);
    }
    EXPECT_EQ(player.Post(path, Reward("shop", 20)).status, 409);
    // Half a day does not free a place. The next video is paid 24 hours and a second after the
    // first three, which makes 1080.
    server.Advance(12h);
    EXPECT_EQ(player.Post(path, Reward("shop", 20)).status, 409);
    server.Advance(12h + 1s);
    EXPECT_EQ(player.Post(path, Reward("shop", 20)).status, 200);
    EXPECT_EQ(player.Post(path, Reward("jackpot", 20)).status, 400);
    EXPECT_EQ(player.Gold(), 1080);
}

TEST(Economy, GameVideosPayTheOutcomeOfTheLastMatchAtMostItsStakeOnce)
{
    TestServer server;
    auto a = Register(server);
    auto b = Register(server);
    auto claim = [](Player& p, const std::string& name, int amount) {
        return p.Post(wire::path::ClaimAdReward(p.id), Reward(name, amount));
    };
    EXPECT_EQ(claim(a, "game-lost", 25).status, 409) << "no finished match yet";
    PairOnStage(server, a, b);
    server.Advance(6s);
    // Both players move once so that the match counts as played; without these moves the give-up
    // would call it off, as in the second half of this test.
    ASSERT_EQ(a.User("/game/move?v=0").status, 200);
    ASSERT_EQ(b.User("/game/move?v=1").status, 200);
    a.User("/game/giveup");
    EXPECT_EQ(a.Gold(), 950);
    EXPECT_EQ(claim(a, "game-won", 50).status, 409) << "the loser claiming the winner's video";
    EXPECT_EQ(claim(b, "game-lost", 50).status, 409) << "the winner claiming the loser's video";
    auto paid = claim(a, "game-lost", 150);
    ASSERT_EQ(paid.status, 200);
    EXPECT_EQ(paid.Json()["priv"]["resources"]["gold"], 1000) << "capped at the stake of 50";
    EXPECT_EQ(claim(a, "game-lost", 10).status, 409) << "once per match";
    // A request below the cap is paid as asked: the winner has 1000 - 50 + 100 = 1050 and gets 30
    // more.
    EXPECT_EQ(claim(b, "game-won", 30).Json()["priv"]["resources"]["gold"], 1080);
    // An amount of 0 is refused as malformed, even though this match's video has already been
    // paid.
    EXPECT_EQ(claim(b, "game-won", 0).status, 400);

    // A match called off before both moved offers no video to either.
    a.User("/game/leave");
    b.User("/game/leave");
    PairOnStage(server, a, b);
    server.Advance(6s);
    // Nobody has moved, so both stakes come back and the balances end where they were before this
    // pairing.
    a.User("/game/giveup");
    EXPECT_EQ(claim(a, "game-lost", 50).status, 409);
    EXPECT_EQ(claim(b, "game-won", 50).status, 409);
    EXPECT_EQ(a.Gold(), 1000);
    EXPECT_EQ(b.Gold(), 1080);
}

} // namespace
} // namespace quadlo::server::testing
