/*
 * Checks how another player's profile is fetched into the one shared OtherProfile model. Fetch
 * marks the controller as fetching at once, and the answer arrives while frames are driven;
 * success fills the model and fires one ModelChange, while failure leaves the model alone and sets
 * Failed. Since the model can therefore still hold an earlier player, RequestedId, Fetching and
 * Failed tell whom it was asked for and how that went.
 */
#include "backend/OtherProfile.h"

#include "core/LocalStoreController.h"
#include "protocol/Codec.h"
#include "tests/backend/ClientFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::backend {
namespace {

using testing::Client;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

TEST(OtherProfile, AFetchSetsEveryStatisticButTheLevel)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const Player bob = RegisterPlayer(server, "Bob");
    // Reads the same record directly from the server, as the reference for the field-by-field
    // comparison below.
    const auto answer = client.Self().Get(server, "/otherprofile/" + bob.id);
    ASSERT_EQ(answer.status, 200);
    const auto info = wire::Decode<wire::UserInfo>(answer.body);
    ASSERT_TRUE(info.Ok()) << info.error;
    // The level has to be above zero here, or the Level of 0 expected later would not show that
    // the field is left out.
    ASSERT_GT(info.value.level, 0) << "the server does send a level";

    // Left over from an earlier player, so that every copied field shows.
    model::OtherProfile& other = client.otherProfile;
    other = {};
    other.Nick = "old";
    other.Country = "XX";
    other.GoldWon = other.GamesPlayed = other.GamesWon = other.WinStreak = other.CubesPlaced = 77;
    other.LastLogin = 77;
    other.AvgTimePerMove = other.AvgCubesPerWin = 7.7f;
    client.signals.clear();

    client.otherProfileController.Fetch(bob.id);
    // True before any frame has run, so the flag is set by the call itself and not by the sending
    // of the request.
    EXPECT_TRUE(client.otherProfileController.Fetching());
    ASSERT_TRUE(client.device.RunUntil([&] { return !client.otherProfileController.Fetching(); }));
    EXPECT_EQ(client.signals, (std::vector<std::string>{"ModelChange OtherProfile"}));
    EXPECT_EQ(other.UserID, bob.id);
    EXPECT_EQ(other.Level, 0);
    EXPECT_EQ(other.Nick, "Bob");
    EXPECT_EQ(other.Country, info.value.country);
    EXPECT_EQ(other.GoldWon, info.value.goldWon);
    EXPECT_EQ(other.GamesPlayed, info.value.games);
    EXPECT_EQ(other.GamesWon, info.value.gamesWon);
    EXPECT_EQ(other.WinStreak, info.value.streak);
    EXPECT_EQ(other.CubesPlaced, info.value.cubesPlaced);
    EXPECT_EQ(other.LastLogin, info.value.lastlogin);
    EXPECT_EQ(other.AvgTimePerMove, info.value.timePerMoveAvg);
    EXPECT_EQ(other.AvgCubesPerWin, info.value.cubesPerWinAvg);
}

TEST(OtherProfile, AFailedFetchIsLoggedAndSaysSoWithoutPassingTheEarlierPlayerOffAsTheOneAskedFor)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const Player bob = RegisterPlayer(server, "Bob");
    client.otherProfileController.Fetch(bob.id);
    ASSERT_TRUE(client.device.RunUntil([&] { return !client.otherProfileController.Fetching(); }));
    // Sets the starting point: a successful fetch leaves Failed false, and the model now holds
    // this player.
    EXPECT_FALSE(client.otherProfileController.Failed());
    client.signals.clear();

    client.otherProfileController.Fetch("nosuchplayer");
    EXPECT_EQ(client.otherProfileController.RequestedId(), "nosuchplayer");
    ASSERT_TRUE(client.device.RunUntil([&] { return !client.otherProfileController.Fetching(); }));
    EXPECT_TRUE(client.otherProfileController.Failed()) << "screens must not offer Bob's profile for it";
    // A failed fetch sends no ModelChange, because the model did not change.
    EXPECT_TRUE(client.signals.empty());
    EXPECT_EQ(client.otherProfile.UserID, bob.id);
    EXPECT_EQ(client.device.CountLog("other profile: fetch failed"), 1);
}

TEST(OtherProfile, OfTwoOverlappingFetchesOnlyTheLastOneAskedForIsShown)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const Player bob = RegisterPlayer(server, "Bob");
    const Player cleo = RegisterPlayer(server, "Cleo");
    client.signals.clear();
    // The second call follows without a frame between, so both requests are under way together.
    // Fetching ends with the answer to the later one, whichever order they arrive in.
    client.otherProfileController.Fetch(bob.id);
    client.otherProfileController.Fetch(cleo.id);
    ASSERT_TRUE(client.device.RunUntil([&] { return !client.otherProfileController.Fetching(); }));
    EXPECT_EQ(client.otherProfile.UserID, cleo.id);
    EXPECT_EQ(client.otherProfile.Nick, "Cleo");
    // Bob's answer, whenever it comes, changes nothing.
    const std::string asked = "/user/" + core::LocalStoreController::UniqueUserId() + "/otherprofile/";
    // Seeing both requests at the server rules out that the first was simply never sent. The
    // frames after it leave time for its answer to be delivered and ignored.
    EXPECT_TRUE(client.device.RunUntil([&] { return server.Seen(asked).size() == 2; }));
    for (int i = 0; i < 20; ++i)
        client.device.Frame();
    EXPECT_EQ(client.otherProfile.UserID, cleo.id);
    EXPECT_EQ(client.Count("ModelChange OtherProfile"), 1);
}

} // namespace
} // namespace quadlo::backend
