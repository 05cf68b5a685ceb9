/*
 * Runs the chat of a real client against a real server process, with Bob as a second player who
 * talks to the server by raw requests. Match logs the client in, pairs both players and records
 * each UIChatEvent on the client's bus. A message from Bob reaches that record through a notice, a
 * fetch from the last index and the event. The tests compare the record, the index and the
 * requests the server saw, to show that messages are neither lost nor repeated.
 */
#include "backend/Chat.h"

#include "tests/backend/ClientFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Client;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

// The client's player and Bob in one match on stage 0.
struct Match {
    // Failures throw because gtest's ASSERT macros cannot be used in a constructor. The server is
    // held by reference and must outlive the match, so tests declare it first.
    explicit Match(const ServerProcess& server) : server(server), client(server)
    {
        if (!client.LogIn())
            throw std::runtime_error("login failed");
        self = client.Self();
        bob = RegisterPlayer(server, "Bob");
        const auto first = self.Get(server, "/match/0?d=0");
        server.Advance(std::chrono::milliseconds(1));
        const auto second = bob.Get(server, "/match/0?d=0");
        // Only Bob's answer is tested for an empty gameid: the player asked first, when Bob had
        // not yet asked for a match.
        if (first.status != 200 || second.status != 200 || second.body.find("\"gameid\":\"\"") != std::string::npos)
            throw std::runtime_error("no match: " + first.body + " " + second.body);
        // Subscribing comes last, so a throw above leaves no handler behind. The handler captures
        // this, so a Match must not be copied or moved.
        client.device.bus.Subscribe<core::UIChatEvent>(this, [this](const core::UIChatEvent& e) {
            shown.push_back(e.msgType);
            remote.push_back(e.remote);
        });
    }
    // The vectors are declared after client and are destroyed before it. Unsubscribing here, while
    // the bus still exists, keeps a late event from writing into them.
    ~Match() { client.device.bus.UnsubscribeAll(this); }

    // Bob sends a message; the server's notice makes the client fetch and show it.
    bool BobSays(int msgType)
    {
        // Success means that the record grew, whatever the message was, so callers check the
        // contents themselves. A refused send returns false without waiting.
        const std::size_t before = shown.size();
        if (bob.Get(server, "/game/chat/send?v=" + std::to_string(msgType)).status != 200)
            return false;
        return client.device.RunUntil([&] { return shown.size() > before; });
    }

    // The question mark keeps the requests to /game/chat/send out of the list.
    std::vector<std::string> Fetches() const { return server.Seen("/user/" + self.id + "/game/chat?"); }

    const ServerProcess& server;
    Client client;
    Player self;
    Player bob;
    std::vector<int> shown;
    std::vector<bool> remote;
};

TEST(Chat, AMessageSentWhileThePushChannelWasDownIsFetchedWhenItOpensAgainInAMatch)
{
    ServerProcess server;
    Match match(server);
    Client& client = match.client;

    // Outside a match (the application in the menu) there is no chat to fetch.
    ASSERT_TRUE(client.DropPushChannel(server));
    ASSERT_TRUE(client.ReopenPushChannel());
    // Requests still under way get their answers first, so that the empty list below means none
    // was sent.
    ASSERT_TRUE(client.device.RunUntilAnswered());
    EXPECT_TRUE(match.Fetches().empty());
    EXPECT_EQ(client.device.CountLog("chat: fetch failed"), 0);

    // The server has had the match since the constructor ran; this flag is what tells the client's
    // chat that it is in one, and so has something to fetch on reopening.
    client.game.IsRunning = true;
    ASSERT_TRUE(client.DropPushChannel(server));
    ASSERT_EQ(match.bob.Get(server, "/game/chat/send?v=3").status, 200) << "pushed to no socket of the client";
    ASSERT_TRUE(client.ReopenPushChannel());
    ASSERT_TRUE(client.device.RunUntil([&] { return !match.shown.empty(); })) << "fetched when the channel opened";
    EXPECT_EQ(match.shown, (std::vector<int>{3}));
    // The index counts the messages taken in so far, and is the value the next fetch sends as v.
    EXPECT_EQ(client.chat.LastIndex(), 1);
}

TEST(Chat, EachNoticeFetchesFromTheLastIndexSeenAndANewMatchStartsAtZero)
{
    ServerProcess server;
    Match match(server);
    const std::string base = "GET /user/" + match.self.id + "/game/chat?v=";

    ASSERT_TRUE(match.BobSays(3));
    EXPECT_EQ(match.client.chat.LastIndex(), 1);
    ASSERT_TRUE(match.BobSays(10004));
    EXPECT_EQ(match.client.chat.LastIndex(), 2);
    EXPECT_EQ(match.shown, (std::vector<int>{3, 10004}));
    EXPECT_EQ(match.remote, (std::vector<bool>{true, true}));
    // The first fetch asks from 0 and gets message 3, which moves the index to 1. The second asks
    // from 1 and gets only 10004.
    EXPECT_EQ(match.Fetches(), (std::vector<std::string>{base + "0", base + "1"}));

    // Only the client's index goes back to 0. The server still holds both messages of this
    // conversation, which is why they come again below.
    match.client.device.bus.Fire(core::GameStart{});
    EXPECT_EQ(match.client.chat.LastIndex(), 0);
    ASSERT_TRUE(match.BobSays(5));
    EXPECT_EQ(match.Fetches().back(), base + "0");
    // From index 0 the whole conversation comes again, in order.
    EXPECT_EQ(match.shown, (std::vector<int>{3, 10004, 3, 10004, 5}));
    EXPECT_EQ(match.client.chat.LastIndex(), 3);
}

TEST(Chat, NoticesThatComeBeforeTheFirstAnswerShowEachMessageOnce)
{
    ServerProcess server;
    Match match(server);
    ASSERT_EQ(match.bob.Get(server, "/game/chat/send?v=3").status, 200);
    // Two notices reach the client in one frame, before any fetch was answered.
    const core::PubSubEvent notice(core::PubSubEventType::Chat, wire::PubSubEvent{});
    match.client.device.bus.Fire(notice);
    // No frame runs between the two, so the index is still 0 at the second notice. Two fetches
    // from 0 would both bring message 3, and showing both answers in full would repeat it.
    match.client.device.bus.Fire(notice);
    ASSERT_EQ(match.bob.Get(server, "/game/chat/send?v=10004").status, 200);
    ASSERT_TRUE(match.client.device.RunUntil([&] { return match.client.chat.LastIndex() == 2; }));
    // One more round trip gives a late duplicate time to appear before the whole record is
    // compared.
    ASSERT_TRUE(match.BobSays(5));
    EXPECT_EQ(match.shown, (std::vector<int>{3, 10004, 5}));
    EXPECT_EQ(match.client.chat.LastIndex(), 3);
}

TEST(Chat, ThePlayersOwnPickGoesToTheServerAndAnEchoOfItDoesNot)
{
    ServerProcess server;
    Match match(server);
    // False marks the player's own pick, which has to be sent; true marks a message that came from
    // the server, and sending that one would return it to the conversation.
    match.client.device.bus.Fire(core::UIChatEvent(7, false));
    match.client.device.bus.Fire(core::UIChatEvent(8, true)); // a message shown from the server
    // Bob reads the conversation on each pass, so the wait ends only when the pick has reached the
    // other party.
    ASSERT_TRUE(match.client.device.RunUntil([&] {
        const auto answer = match.bob.Get(server, "/game/chat?v=0");
        return answer.body.find("\"msgType\":7") != std::string::npos;
    }));
    ASSERT_TRUE(match.client.device.RunUntilAnswered()) << "so that an echo sent would be seen";
    // The filter carries the player's id, so Bob's polling does not count.
    const auto sent = server.Seen("/user/" + match.self.id + "/game/chat/send");
    EXPECT_EQ(sent, (std::vector<std::string>{"GET /user/" + match.self.id + "/game/chat/send?v=7"}));
}

TEST(Chat, AFailedFetchIsLoggedAndKeepsTheIndex)
{
    ServerProcess server;
    Match match(server);
    ASSERT_TRUE(match.BobSays(3));
    ASSERT_EQ(match.bob.Get(server, "/game/giveup").status, 200);
    // Both players leave by raw requests, so the client's own code is not involved and its index
    // still stands at 1 when the server refuses the fetch.
    ASSERT_EQ(match.self.Get(server, "/game/leave").status, 200);
    match.client.chat.FetchChat();
    ASSERT_TRUE(match.client.device.RunUntil([&] { return match.client.device.CountLog("chat: fetch failed") == 1; }));
    // An index put back to 0 by the failure would make a later fetch ask for message 3 again.
    EXPECT_EQ(match.client.chat.LastIndex(), 1);
    EXPECT_EQ(match.shown, (std::vector<int>{3}));
}

} // namespace
} // namespace quadlo::backend
