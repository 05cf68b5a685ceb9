/*
 * Logs a full client in to a real server and checks how account data spreads from an answer into
 * the profile, cube, resource and friend models, and in which order the signals announce it.
 * Requests start from the profile controller or from bus events, and the client fixture records
 * the signals as text. Tests clear that list after the login, then drive frames until a late
 * signal or a count shows that the answer has been handled. A new account starts with 1000 gold
 * and cubes 0 and 1, the base for the sums below.
 */
#include "backend/Profile.h"

#include "protocol/Codec.h"
#include "tests/backend/ClientFixture.h"
#include "ui/DeepLinking.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Client;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;
using Signals = std::vector<std::string>;

// What the screens could read while ApiEvent Profile was delivered.
struct Seen {
    std::string nick;
    std::set<std::string> friends;
    std::vector<int> cubes;
    // The -1 here and in gold differs from the expected 0 and 1000, so an event that never came
    // cannot pass for a delivered one.
    int cube = -1;
    std::int64_t gold = -1;
};

TEST(Profile, LoginFetchesTheAccountAndSpreadsItInItsFixedOrder)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    // The whole list is compared, so a signal too many or out of place fails as well. CurrentCube
    // is missing because the selected cube stayed 0; after the later change from 0 to 9 it is
    // announced.
    EXPECT_EQ(client.signals,
              (Signals{"ApiEvent Login", "ModelChange Profile", "ApiEvent Profile", "ModelChange Resources",
                       "ModelChange FriendsList"}));
    EXPECT_EQ(client.resources.Gold, 1000);
    EXPECT_EQ(client.cubes.CubeInventory, (std::vector<int>{0, 1}));

    // The server's account changes behind the client's back: a friend, a skin, less gold, a name.
    const Player self = client.Self();
    const Player bob = RegisterPlayer(server, "Bob");
    ASSERT_EQ(self.Get(server, "/friends/" + bob.id + "/add").status, 200);
    ASSERT_EQ(self.Get(server, "/cubes/9/buy").status, 200);
    ASSERT_EQ(self.Get(server, "/cubes/9/select").status, 200);
    ASSERT_EQ(self.Get(server, "/nick?v=Ada").status, 200);

    Seen seen;
    // The handler copies the models while the event is being delivered. Reading them after the
    // fetch would show only the final state and hide the order of the updates.
    client.device.bus.Subscribe<core::ApiEvent>(&seen, [&](const core::ApiEvent& e) {
        if (e.kind == core::ApiEventType::Profile)
            seen = {client.profile.Nick, client.friendIds.Entries, client.cubes.CubeInventory, client.cubes.CurrentCube,
                    client.resources.Gold};
    });
    client.signals.clear();
    client.profileController.Fetch();
    // FriendsList is the last signal of a full spread, so waiting for it makes sure the other
    // models are done.
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsList"); }));

    // Receivers of ApiEvent Profile see the new profile but the friends, skins and gold before it.
    EXPECT_EQ(seen.nick, "Ada");
    EXPECT_TRUE(seen.friends.empty());
    EXPECT_EQ(seen.cubes, (std::vector<int>{0, 1}));
    EXPECT_EQ(seen.cube, 0);
    EXPECT_EQ(seen.gold, 1000);
    EXPECT_EQ(client.signals,
              (Signals{"ModelChange Profile", "ApiEvent Profile", "ModelChange CurrentCube", "ModelChange Resources",
                       "ModelChange FriendsList"}));
    EXPECT_EQ(client.friendIds.Entries, (std::set<std::string>{bob.id}));
    EXPECT_EQ(client.friendsController.GetNickOfFriend(bob.id), "Bob");
    EXPECT_EQ(client.cubes.CubeInventory, (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(client.cubes.CurrentCube, 9);
    // The cube bought above cost 250: 1000 - 250 = 750.
    EXPECT_EQ(client.resources.Gold, 750);
    // The handler writes into seen, which is destroyed before the client and its bus, so the
    // subscription has to end here.
    client.device.bus.UnsubscribeAll(&seen);
}

TEST(Profile, TheModelShowsTheGroupedIdAndTheRecordWhileRequestsUseTheStoredId)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const std::string id = core::LocalStoreController::UniqueUserId();
    ASSERT_EQ(id.size(), 9u);
    // A stored id of 123456789 is shown as 123-456-789.
    EXPECT_EQ(client.profile.UserID, id.substr(0, 3) + "-" + id.substr(3, 3) + "-" + id.substr(6));
    EXPECT_EQ(client.profile.ApiData.userId, id);
    EXPECT_FALSE(client.profile.IsInGame);
    EXPECT_TRUE(client.profileController.IsMyId(id));
    // The grouped form is for display only; comparing it with the stored id fails because of the
    // dashes.
    EXPECT_FALSE(client.profileController.IsMyId(client.profile.UserID));
}

TEST(Profile, TheInvitationCarriesTheOwnProfileLinkThatOpensThatProfileWhenFollowed)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const std::string id = core::LocalStoreController::UniqueUserId();
    client.profileController.ShareLink();

    const std::string link = testing::ProfileLinkPrefix + id;
    EXPECT_EQ(client.share.LastShared(),
              "Hi there!\nPlay me in Quadlo - the world\xE2\x80\x98s most challenging connect 4 game: " + link);
    EXPECT_EQ(client.profileController.ProfileLink(), link) << "the plain id, not the grouped one shown";
    // Closes the circle: the function that reads followed links gets back the same id that was put
    // into the shared one.
    EXPECT_EQ(ui::DeepLinking::UserIdOf(link, testing::ProfileLinkPrefix), id);
    ASSERT_FALSE(client.notices.Entries.empty());
    EXPECT_EQ(client.notices.Entries.back().text, ui::DesktopShareSheet::NoClipboardText) << "no clipboard here";
}

TEST(Profile, AMatchStartFetchesAgainAndItsOwnAnnouncementDoesNot)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.device.bus.Fire(core::GameStart{});
    // The login's fetch announced the first ApiEvent Profile, and GameStart causes the second. If
    // that announcement led to another fetch, the two would keep setting each other off.
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Count("ApiEvent Profile") == 2; }));
    // An ApiEvent of another kind must not start a fetch either.
    client.device.bus.Fire(core::ApiEvent(core::ApiEventType::LoginOrRegError));
    // A later request has been answered; any fetch started before it would have been seen first.
    ASSERT_TRUE(client.device.Settle(client.device.api.GetTime()));
    const std::string id = core::LocalStoreController::UniqueUserId();
    EXPECT_EQ(server.Seen("/user/" + id + "/profile").size(), 2u);
}

TEST(Profile, ANicknameChangeSpreadsTheAnswer)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.signals.clear();
    client.profileController.ChangeNickName("Ada & Bo");
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsList"); }));
    EXPECT_EQ(client.profile.Nick, "Ada & Bo");
    // The answer to a name change is a full record and spreads like a fetch. The cube did not
    // change, so no CurrentCube is announced.
    EXPECT_EQ(client.signals,
              (Signals{"ModelChange Profile", "ApiEvent Profile", "ModelChange Resources", "ModelChange FriendsList"}));

    // A refused change (too long for the server) leaves the model as it was.
    client.signals.clear();
    client.profileController.ChangeNickName(std::string(200, 'x'));
    // A refusal sends no signal to wait for, so the log line marks the moment it has been handled.
    ASSERT_TRUE(client.device.RunUntil([&] { return client.device.CountLog("SetNickname: ") == 1; }));
    EXPECT_EQ(client.profile.Nick, "Ada & Bo");
    EXPECT_TRUE(client.signals.empty());
}

TEST(Profile, TheFreeGoldClaimShowsOneHundredAndTakesTheServersGold)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.signals.clear();
    client.profileController.ClaimFree();
    ASSERT_TRUE(client.device.RunUntil([&] { return client.signals.size() >= 6; }));
    // Done comes after ModelChange Resources, so whoever receives it can already read the new
    // balance, but before the friends are announced. The gold goes from 1000 to 1100.
    EXPECT_EQ(client.signals,
              (Signals{"PurchaseEvent Pending", "ModelChange Profile", "ApiEvent Profile", "ModelChange Resources",
                       "PurchaseEvent Done true 100 ", "ModelChange FriendsList"}));
    EXPECT_EQ(client.resources.Gold, 1100);
    EXPECT_GT(client.resources.LastFreeClaimTime, 0);

    // Not due again: the overlay closes on the failure and the gold stays.
    client.signals.clear();
    client.profileController.ClaimFree();
    ASSERT_TRUE(client.device.RunUntil([&] { return client.signals.size() >= 2; }));
    // Pending must be followed by a Done even when the claim fails, or an overlay opened by it
    // would stay open. The failed Done carries an amount of 0.
    EXPECT_EQ(client.signals, (Signals{"PurchaseEvent Pending", "PurchaseEvent Done false 0 "}));
    EXPECT_EQ(client.resources.Gold, 1100);
}

TEST(Profile, AnAdRewardShowsTheGoldTheServerGrantedNotTheAmountAskedFor)
{
    ServerProcess server({.args = {"--shop-ad-amount", "40", "--shop-ads-per-day", "1"}});
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.signals.clear();
    // The request asks for 25 while the server is set to grant 40. The event and the balance
    // follow the server: 1000 + 40 = 1040.
    client.profileController.ClaimAdReward("shop", 25);
    ASSERT_TRUE(client.device.RunUntil([&] { return client.signals.size() >= 6; }));
    EXPECT_EQ(client.signals,
              (Signals{"PurchaseEvent Pending", "ModelChange Profile", "ApiEvent Profile", "ModelChange Resources",
                       "PurchaseEvent Done true 40 ", "ModelChange FriendsList"}));
    EXPECT_EQ(client.resources.Gold, 1040);

    client.signals.clear();
    // The server allows one shop ad a day, so the second claim is refused and the balance stays at
    // 1040.
    client.profileController.ClaimAdReward("shop", 25);
    ASSERT_TRUE(client.device.RunUntil([&] { return client.signals.size() >= 2; }));
    EXPECT_EQ(client.signals, (Signals{"PurchaseEvent Pending", "PurchaseEvent Done false 0 "}));
    EXPECT_EQ(client.resources.Gold, 1040);
}

// A purchase is answered with the resources alone, not with a full record, so neither the profile
// nor the friends are announced. When credited, the balance becomes 1000 + 12500 = 13500.
TEST(Profile, AGoldPurchaseReportTakesTheServersGoldOrFailsWithoutChangingIt)
{
    const struct {
        bool devStore; // the server credits purchases without a store check
        Signals signals;
        std::int64_t gold;
    } cases[] = {
        {true, {"PurchaseEvent Pending", "ModelChange Resources", "PurchaseEvent Done true 12500 gold_tier2"}, 13500},
        {false, {"PurchaseEvent Pending", "PurchaseEvent Done false 0 "}, 1000},
    };
    for (const auto& c : cases) {
        ServerProcess server(
            {.args = c.devStore ? std::vector<std::string>{"--dev-store"} : std::vector<std::string>{}});
        Client client(server);
        ASSERT_TRUE(client.LogIn());
        client.signals.clear();
        client.profileController.PurchasedGold(12500, "receipt-1", "gold_tier2", "store-1", "t-1");
        // The success case ends after three signals and the failure after two, so the number to
        // wait for comes from the row.
        ASSERT_TRUE(client.device.RunUntil([&] { return client.signals.size() >= c.signals.size(); }));
        EXPECT_EQ(client.signals, c.signals) << "dev store " << c.devStore;
        EXPECT_EQ(client.resources.Gold, c.gold) << "dev store " << c.devStore;
    }
}

TEST(Profile, APurchaseReportedAgainIsDoneWithNoGoldGranted)
{
    ServerProcess server({.args = {"--dev-store"}});
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    // Both passes send the same report with the same transaction id. The server credits the first,
    // 1000 + 32500 = 33500, and accepts the second without adding gold, so it is still a success
    // but shows a gain of 0.
    for (const char* expected : {"PurchaseEvent Done true 32500 gold_tier5", "PurchaseEvent Done true 0 gold_tier5"}) {
        client.signals.clear();
        client.profileController.PurchasedGold(32500, "receipt-1", "gold_tier5", "store-5", "t-5");
        ASSERT_TRUE(client.device.RunUntil([&] { return client.Has(expected); }));
        EXPECT_EQ(client.resources.Gold, 33500) << "credited once";
    }
}

// A payment the store kept pending is reported again at the next start, before the account's
// first record: the gain shown is the server's credit, also when an earlier report made it.
TEST(Profile, AReportMadeBeforeTheFirstRecordShowsTheGoldItGranted)
{
    // In both rows the balance ends at 13500, so the balance alone cannot tell whether this report
    // or an earlier one brought the gold. The gain in the Done event has to: 12500 or 0.
    const struct {
        bool creditedBefore;
        const char* done;
    } cases[] = {
        {false, "PurchaseEvent Done true 12500 gold_tier2"},
        {true, "PurchaseEvent Done true 0 gold_tier2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.creditedBefore);
        ServerProcess server({.args = {"--dev-store"}});
        Client client(server);
        // Signed in without Login, which would fetch the account: no record has come yet.
        auto made = client.device.Take(client.device.api.Register(203));
        ASSERT_TRUE(made);
        // Storing the id and installing the token by hand gives the controller what its request
        // needs, without the login event that would start a fetch.
        core::LocalStoreController::SetUniqueUserId(made->uniqueUserId);
        client.device.api.SetSessionToken(made->session.token);
        // Carries the same values as the controller's report further down, the transaction id
        // included, so that the server takes the two for one purchase.
        const std::string body = wire::Encode(wire::PurchasedRequest{.platform = "google",
                                                                     .amount = 12500,
                                                                     .id = "gold_tier2",
                                                                     .storeId = "store-1",
                                                                     .receipt = "receipt-1",
                                                                     .tId = "t-1"});
        if (c.creditedBefore) {
            const auto answer =
                server.Http("POST", "/user/" + made->uniqueUserId + "/gold/purchased", body, made->session.token);
            ASSERT_EQ(answer.status, 200) << answer.body;
        }

        // The first account data this client receives is the answer to this very report.
        client.profileController.PurchasedGold(12500, "receipt-1", "gold_tier2", "store-1", "t-1");
        // Waits for a Done with whatever amount, so a wrong gain shows up in the next check with
        // the signals printed, and not as a timeout.
        ASSERT_TRUE(client.device.RunUntil([&] {
            for (const auto& s : client.signals)
                if (s.starts_with("PurchaseEvent Done"))
                    return true;
            return false;
        }));
        EXPECT_TRUE(client.Has(c.done)) << ::testing::PrintToString(client.signals);
        EXPECT_EQ(client.resources.Gold, 13500) << "credited once";
    }
}

TEST(Profile, ASocialSignInLinksTheAccountAndUpdatesOnlyTheProfileModel)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    EXPECT_EQ(client.socialLogin.attempts, 1) << "an account without social login asks for a sign-in";

    const Player self = client.Self();
    // Spends gold and adds a cube on the server only. The account there now differs from the
    // client's models, so taking over more than the profile would be noticed below.
    ASSERT_EQ(self.Get(server, "/cubes/9/buy").status, 200);
    client.signals.clear();
    // Sets the id that the sign-in stub hands out; the event then makes the controller link it to
    // the account.
    client.socialLogin.id = "google-77";
    client.device.bus.Fire(core::SocialLogin(core::ServiceType::GoogleSignIn));
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange Profile"); }));
    EXPECT_EQ(client.profile.ApiData.socialLogins.googleSignInId, "google-77");
    EXPECT_EQ(client.profile.ApiData.socialLogins.gameCenterId, "");
    // The count stays at the one attempt made after the login, since the answer now names a linked
    // service.
    EXPECT_EQ(client.socialLogin.attempts, 1) << "a linked account asks no more";
    // The gold and skins of the answer wait for the next full record.
    EXPECT_EQ(client.signals, (Signals{"ModelChange Profile"}));
    EXPECT_EQ(client.resources.Gold, 1000);
    EXPECT_EQ(client.cubes.CubeInventory, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace quadlo::backend
