/*
 * Checks how CurrentCube keeps the local skins, the gold and the server's account in step.
 * Purchases and selections show locally while their requests run, and a refusal has to undo
 * exactly that. In the other direction, a fetched account record replaces the local state without
 * causing a new request. Each test logs in a fresh account, clears the signals left by the login,
 * acts, and then compares the local models, the signals and the server's own record.
 */
#include "backend/CurrentCube.h"

#include "protocol/Codec.h"
#include "tests/backend/ClientFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Client;
using testing::ServerProcess;
using Signals = std::vector<std::string>;

// The account as the server keeps it.
wire::Profile ServerSide(const ServerProcess& server, const Client& client)
{
    // A raw request bypasses the client's controllers, so reading the account changes none of the
    // local state under test.
    auto answer = client.Self().Get(server, "/profile");
    auto decoded = wire::Decode<wire::Profile>(answer.body);
    // ASSERT cannot be used in a function that returns a value, so a failed decode is recorded and
    // the function still returns.
    EXPECT_TRUE(decoded.Ok()) << answer.body;
    return decoded.value;
}

// Counts selections made under the player's id, including those a test sends itself as raw
// requests.
std::size_t SelectRequests(const ServerProcess& server, const Client& client)
{
    std::size_t n = 0;
    for (const auto& seen : server.Seen("/user/" + client.Self().id + "/cubes/"))
        n += seen.find("/select") != std::string::npos;
    return n;
}

TEST(CurrentCube, ARefusedBuyRestoresTheOwnedSkinsAndKeepsTheGold)
{
    const struct {
        std::vector<int> before; // what the client believes it owns
    } cases[] = {{{0, 1}}, {{0, 1, 32}}};
    // Skin 32 is missing from the first list and present in the second. An undo that simply erased
    // 32 would pass the first case and fail the second, so the earlier list itself has to come
    // back.
    for (const auto& c : cases) {
        ServerProcess server;
        Client client(server);
        ASSERT_TRUE(client.LogIn());
        // Only the client's list changes; the server knows nothing of it and judges the purchase
        // by its own record.
        client.cubes.CubeInventory = c.before;
        client.signals.clear();

        client.currentCube.Buy(32, 2500); // more than the 1000 gold of a new account
        EXPECT_TRUE(client.currentCube.OwnsCube(32)) << "owned while the request runs";
        // The log entry marks the arrival of the refusal; before it the skin still counts as
        // owned.
        ASSERT_TRUE(client.device.RunUntil([&] { return client.device.CountLog("Cube.Buy: ") == 1; }));
        EXPECT_EQ(client.cubes.CubeInventory, c.before);
        EXPECT_EQ(client.resources.Gold, 1000);
        EXPECT_EQ(client.cubes.CurrentCube, 0);
        // The skin showed as owned while the request ran: the screens that show it hear of the undo.
        EXPECT_EQ(client.signals, Signals{"ModelChange CurrentCube"});
        EXPECT_EQ(ServerSide(server, client).priv.resources.gold, 1000);
    }
}

TEST(CurrentCube, ABoughtSkinCostsItsPriceLocallyAndBecomesTheSelectedOne)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.signals.clear();
    client.currentCube.Buy(9, 250);
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange CurrentCube"); }));
    // The gold is announced before the skin, and each exactly once.
    EXPECT_EQ(client.signals, (Signals{"ModelChange Resources", "ModelChange CurrentCube"}));
    EXPECT_EQ(client.resources.Gold, 750);
    EXPECT_EQ(client.cubes.CurrentCube, 9);
    EXPECT_TRUE(client.currentCube.OwnsCube(9));
    // The selection is a request of its own after the purchase, so the server may still name the
    // old skin when the client already shows the new one.
    ASSERT_TRUE(client.device.RunUntil([&] { return ServerSide(server, client).info.cubeid == 9; }));
    const wire::Profile account = ServerSide(server, client);
    EXPECT_EQ(account.priv.resources.gold, 750);
    // Skins 0 and 1 belong to a new account from the start; only 9 was added.
    EXPECT_EQ(account.cubes.inventory, (std::vector<std::int32_t>{0, 1, 9}));
}

TEST(CurrentCube, ARefusedSelectBringsBackThePreviousSkin)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    // Starting from skin 1 tells a return to the previous skin apart from a reset to 0, the skin
    // of a new account.
    ASSERT_TRUE(client.currentCube.ChangeType(1));
    client.signals.clear();

    client.currentCube.Select(20); // not owned
    EXPECT_EQ(client.cubes.CurrentCube, 20) << "shown at once";
    // The first signal announces skin 20, the second its withdrawal, so two mean that the refusal
    // has been handled.
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Count("ModelChange CurrentCube") == 2; }));
    EXPECT_EQ(client.cubes.CurrentCube, 1);
    EXPECT_EQ(client.device.CountLog("Cube.Select: "), 1);
}

TEST(CurrentCube, SelectingTheShownSkinSendsNoRequestAndNoSignal)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    client.signals.clear();
    // A new account already shows skin 0, so neither this call nor ChangeType has anything to
    // change.
    client.currentCube.Select(0);
    EXPECT_FALSE(client.currentCube.ChangeType(0));
    EXPECT_TRUE(client.signals.empty());
    // A real change follows to show that requests do get through and are counted. Had Select(0)
    // sent one too, the count below would be 2.
    client.currentCube.Select(1);
    ASSERT_TRUE(client.device.RunUntil([&] { return ServerSide(server, client).info.cubeid == 1; }));
    ASSERT_TRUE(client.device.RunUntilAnswered());
    EXPECT_EQ(SelectRequests(server, client), 1u);
}

TEST(CurrentCube, TheAccountRecordDecidesWhatIsOwnedAndShownWithoutARequest)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const auto self = client.Self();
    // Raw requests change the account behind the client's back, as another device would, so the
    // client learns of skin 3 only by fetching.
    ASSERT_EQ(self.Get(server, "/cubes/3/buy").status, 200);
    ASSERT_EQ(self.Get(server, "/cubes/3/select").status, 200);
    client.cubes.CubeInventory.push_back(9); // bought on this device, unknown to the server
    client.signals.clear();

    client.profileController.Fetch();
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange CurrentCube"); }));
    // The server's list replaces the local one instead of being merged with it: 3 appears and 9 is
    // gone.
    EXPECT_EQ(client.cubes.CubeInventory, (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(client.currentCube.OwnsCube(9));
    EXPECT_EQ(client.cubes.CurrentCube, 3);
    // A selection sent back to the server while adopting the record would be answered by now, and
    // would raise the count to 2.
    ASSERT_TRUE(client.device.RunUntilAnswered());
    EXPECT_EQ(SelectRequests(server, client), 1u) << "only the raw selection above";
}

} // namespace
} // namespace quadlo::backend
