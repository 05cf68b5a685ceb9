/*
 * Runs a client against a server process of its own and checks how friend changes, searches and
 * challenges reach the client's models and signals. A controller call that needs the server
 * returns before the answer, so a test clears client.signals, makes the call, then runs frames
 * through client.device.RunUntil until the wanted record appears, and only then reads friendList,
 * friendIds or searchResult. Without the clearing, a record left by an earlier step would end the
 * wait too soon.
 */
#include "backend/Friends.h"

#include "tests/backend/ClientFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Client;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

// An absent list and an empty one both give an empty vector; a test that has to tell them apart
// looks at Entries itself.
std::vector<std::string> Nicks(const model::FriendList& list)
{
    std::vector<std::string> nicks;
    if (list.Entries)
        for (const auto& entry : *list.Entries)
            nicks.push_back(entry.nick);
    return nicks;
}

TEST(Friends, AnUnknownIdHasTheNickUnknownBeforeAndAfterTheListArrived)
{
    ServerProcess server;
    Client client(server);
    // Before login the optional is empty, so the first lookup runs with no list at all and the
    // second with a fetched list that lacks the id. Both must end in the same text.
    EXPECT_FALSE(client.friendList.Entries.has_value());
    EXPECT_EQ(client.friendsController.GetNickOfFriend("nobody"), "unknown");
    ASSERT_TRUE(client.LogIn());
    ASSERT_TRUE(client.friendList.Entries.has_value());
    EXPECT_EQ(client.friendsController.GetNickOfFriend("nobody"), "unknown");
}

TEST(Friends, AnAddedFriendCountsAtOnceOnConfirmationAndTheListIsFetchedAgain)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const Player bob = RegisterPlayer(server, "Bob");
    // Drops what the login recorded, so that the ModelChange awaited below can come only from the
    // add.
    client.signals.clear();

    client.friendsController.Add(bob.id);
    // No frame has run since Add, so no answer can have been handled yet; an id entered ahead of
    // the confirmation would show up here.
    EXPECT_FALSE(client.friendsController.IsFriend(bob.id)) << "only the server's confirmation counts";
    ASSERT_TRUE(client.device.RunUntil([&] { return client.friendsController.IsFriend(bob.id); }));
    EXPECT_EQ(client.friendIds.Count(), 1);
    // Confirmation and list are two steps: the id enters friendIds without a signal, and
    // ModelChange follows once the list fetched afterwards has arrived.
    EXPECT_TRUE(client.signals.empty()) << "the list is still on its way";
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsList"); }));
    EXPECT_EQ(Nicks(client.friendList), (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(client.friendsController.GetNickOfFriend(bob.id), "Bob");

    // The add left its own ModelChange behind, which would satisfy the wait for the removal before
    // the server had answered.
    client.signals.clear();
    client.friendsController.Remove(bob.id);
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsList"); }));
    EXPECT_FALSE(client.friendsController.IsFriend(bob.id));
    EXPECT_EQ(Nicks(client.friendList), (std::vector<std::string>{}));

    // A refused add (an unknown player) changes nothing and fetches nothing.
    client.signals.clear();
    client.friendsController.Add("nosuchplayer");
    // A refusal raises no signal, so the log line is what ends this wait. A count of exactly 1
    // also shows that the successful add above logged no such line.
    ASSERT_TRUE(client.device.RunUntil([&] { return client.device.CountLog("Friends.Add: ") == 1; }));
    // Bob was removed above, so 0 means the refused id never entered the set.
    EXPECT_EQ(client.friendIds.Count(), 0);
    EXPECT_TRUE(client.signals.empty());
}

TEST(Friends, EachRefreshTriggerEndsWithTheFetchedList)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    const Player self = client.Self();
    const Player bob = RegisterPlayer(server, "Bob");
    const Player cleo = RegisterPlayer(server, "Cleo");
    const Player dave = RegisterPlayer(server, "Dave");
    // The cases share one client and one server and build on each other: Bob, then Bob and Cleo,
    // the same again, Bob, then Bob and Dave. Reordering or dropping one changes the lists
    // expected after it.
    const struct {
        const char* trigger;
        std::function<void()> run;
        std::vector<std::string> nicks; // the list afterwards
    } cases[] = {
        // Another player befriends us: the server's notice arrives on the push channel.
        {"push notice", [&] { ASSERT_EQ(bob.Get(server, "/friends/" + self.id + "/add").status, 200); }, {"Bob"}},
        // Befriended behind the client's back, which only the next account record tells.
        {"own account record",
         [&] {
             // Sent with the player's own account but past friendsController, so the client's ids
             // stay behind until Fetch brings the account record. A failing ASSERT in here leaves
             // only the lambda; the test itself goes on to the wait below.
             ASSERT_EQ(self.Get(server, "/friends/" + cleo.id + "/add").status, 200);
             client.profileController.Fetch();
         },
         {"Bob", "Cleo"}},
        {"screen", [&] { client.friendsController.FetchList(); }, {"Bob", "Cleo"}},
        {"remove", [&] { client.friendsController.Remove(cleo.id); }, {"Bob"}},
        // Befriended while the push channel was down: the notice went to no socket.
        {"push channel open again",
         [&] {
             // The drop has to come before Dave's request and the reopening after it, so that only
             // the reopening can cause the fetch.
             ASSERT_TRUE(client.DropPushChannel(server));
             ASSERT_EQ(dave.Get(server, "/friends/" + self.id + "/add").status, 200);
             ASSERT_TRUE(client.ReopenPushChannel());
         },
         {"Bob", "Dave"}},
    };
    for (const auto& c : cases) {
        client.signals.clear();
        c.run();
        ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsList"); })) << c.trigger;
        auto nicks = Nicks(client.friendList);
        // Sorted so that the check does not depend on the order in which the server lists friends.
        std::sort(nicks.begin(), nicks.end());
        EXPECT_EQ(nicks, c.nicks) << c.trigger;
    }
    // The own account record also replaced the friend ids.
    EXPECT_TRUE(client.friendsController.IsFriend(bob.id));
}

TEST(Friends, AFailedFetchKeepsTheListAndAFailedSearchLeavesNoResult)
{
    ServerProcess server;
    Client client(server);
    ASSERT_TRUE(client.LogIn());
    // The space and the ampersand have a meaning of their own in URLs, so the search below also
    // shows that such text reaches the server whole.
    const Player bob = RegisterPlayer(server, "Bob & Co");
    client.friendsController.Add(bob.id);
    // Waits for the list and not just for the confirmed id, because the failure further down needs
    // a filled list to keep.
    ASSERT_TRUE(client.device.RunUntil([&] { return Nicks(client.friendList).size() == 1; }));

    client.signals.clear();
    client.friendsController.Search("Bob & C");
    ASSERT_TRUE(client.device.RunUntil([&] { return client.Has("ModelChange FriendsSearch"); }));
    ASSERT_TRUE(client.searchResult.Entries.has_value());
    ASSERT_EQ(client.searchResult.Entries->size(), 1u);
    EXPECT_EQ(client.searchResult.Entries->front().id, bob.id);

    server.Stop();
    client.signals.clear();
    client.friendsController.FetchList();
    client.friendsController.Search("Bob");
    // Both signals come although the requests fail, so ModelChange means that a request has ended,
    // not that it brought data.
    ASSERT_TRUE(client.device.RunUntil(
        [&] { return client.Has("ModelChange FriendsList") && client.Has("ModelChange FriendsSearch"); }));
    EXPECT_EQ(Nicks(client.friendList), (std::vector<std::string>{"Bob & Co"}));
    // The search for "Bob & C" had left one entry, so an empty optional here shows that the
    // failure took the old result away, while the friend list above it stayed.
    EXPECT_FALSE(client.searchResult.Entries.has_value());
}

TEST(Friends, AChallengeOpensTheStageChoiceForThatFriend)
{
    ServerProcess server;
    Client client(server);
    std::vector<core::UIOpenStageSelection> opened;
    client.device.bus.Subscribe<core::UIOpenStageSelection>(
        &opened, [&](const core::UIOpenStageSelection& s) { opened.push_back(s); });
    client.friendsController.Challenge("f-1");
    // Checked with no frame in between: the signal is delivered inside Challenge and needs no
    // answer from the server.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].FriendChallenge);
    EXPECT_EQ(opened[0].FriendID, "f-1");
    // `opened` is destroyed before the client and its bus, and the callback writes to it, so the
    // subscription has to end first.
    client.device.bus.UnsubscribeAll(&opened);
}

} // namespace
} // namespace quadlo::backend
