/*
 * Checks when a push hub hands notices to sockets and which sockets it keeps, with recording
 * sockets in place of real connections. Notify queues a notice, Seal ties the notices queued since
 * the last seal to a commit number, and Flush sends what may go. Flush without a number also sends
 * unsealed notices, while Flush with one sends just the sealed notices that commit covers, in
 * queue order.
 */
#include "server/push/PushHub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quadlo::server::push {
namespace {

// A socket that keeps what it was asked to do.
struct Recorder : ISocket {
    std::vector<std::string> sent;
    int closes = 0;
    void Send(std::string text) override { sent.push_back(std::move(text)); }
    // Closing is merely counted and nothing is reported back to the hub, so a test that wants the
    // late removal of a closed socket calls Remove itself.
    void Close() override { ++closes; }
};

TEST(PushHub, NoticesWaitForTheFlushAndGoOutInTheirOrder)
{
    PushHub hub;
    auto socket = std::make_shared<Recorder>();
    hub.Add("alice", socket);
    // Queued under the game lock: nothing may reach the sockets before the lock is released.
    hub.Notify("alice", wire::PubSubEventType::MoveMade);
    hub.Notify("alice", wire::PubSubEventType::Chat);
    hub.Notify("bob", wire::PubSubEventType::Chat); // no socket: dropped
    EXPECT_TRUE(socket->sent.empty());
    hub.Flush();
    ASSERT_EQ(socket->sent.size(), 2u);
    EXPECT_NE(socket->sent[0].find("\"msgType\":" + std::to_string(static_cast<int>(wire::PubSubEventType::MoveMade))),
              std::string::npos);
    EXPECT_NE(socket->sent[1].find("\"msgType\":" + std::to_string(static_cast<int>(wire::PubSubEventType::Chat))),
              std::string::npos);
    hub.Flush();
    EXPECT_EQ(socket->sent.size(), 2u) << "each notice goes out once";
}

TEST(PushHub, ANoticeWaitsUntilTheCommitItTellsOfIsDurableAndKeepsItsPlace)
{
    PushHub hub;
    auto socket = std::make_shared<Recorder>();
    hub.Add("alice", socket);
    hub.Notify("alice", wire::PubSubEventType::MoveMade);
    EXPECT_TRUE(hub.Seal(7));
    hub.Notify("alice", wire::PubSubEventType::Chat);
    // It returns true because the chat notice was queued since the seal at 7. The next call finds
    // nothing new and returns false.
    EXPECT_TRUE(hub.Seal(5)); // a later scope without commits of its own, sealed at an older count
    EXPECT_FALSE(hub.Seal(9)) << "nothing new to seal";
    hub.Notify("alice", wire::PubSubEventType::CamUpdate); // still under the lock: not sealed

    // Commit 6 covers the chat notice sealed at 5 but not the move sealed at 7. Since the move
    // stands first in the queue, both stay back until Flush(7).
    hub.Flush(6);
    EXPECT_TRUE(socket->sent.empty()) << "the first notice tells of commit 7, and the second may not overtake it";
    hub.Flush(7);
    ASSERT_EQ(socket->sent.size(), 2u);
    EXPECT_NE(socket->sent[1].find("\"msgType\":" + std::to_string(static_cast<int>(wire::PubSubEventType::Chat))),
              std::string::npos);
    // The high number makes no difference to the camera notice: without a seal it is not tied to a
    // commit yet.
    hub.Flush(1000);
    EXPECT_EQ(socket->sent.size(), 2u) << "an unsealed notice waits for its scope to end";
    hub.Seal(1000);
    hub.Flush(1000);
    EXPECT_EQ(socket->sent.size(), 3u);
}

TEST(PushHub, ANewSocketBeyondTheUsersCapClosesTheOldest)
{
    PushHub hub;
    hub.SetSocketsPerUser(2);
    std::vector<std::shared_ptr<Recorder>> sockets;
    for (int i = 0; i < 4; ++i) {
        sockets.push_back(std::make_shared<Recorder>());
        hub.Add("alice", sockets.back());
    }
    hub.Add("bob", std::make_shared<Recorder>());
    // With a cap of 2, the third socket closes the first and the fourth closes the second, once
    // each. Bob's socket counts against his own cap, so three stay open.
    EXPECT_EQ(sockets[0]->closes, 1);
    EXPECT_EQ(sockets[1]->closes, 1);
    EXPECT_EQ(sockets[2]->closes, 0);
    EXPECT_EQ(hub.OpenSockets(), 3u);
    // Removing a socket the hub has already let go must change nothing, neither the count nor the
    // sockets that took its place.
    hub.Remove("alice", sockets[0].get()); // its own close arrives later: already gone
    EXPECT_EQ(hub.OpenSockets(), 3u);
    hub.Notify("alice", wire::PubSubEventType::Chat);
    hub.Flush();
    EXPECT_TRUE(sockets[0]->sent.empty());
    EXPECT_EQ(sockets[3]->sent.size(), 1u);
}

} // namespace
} // namespace quadlo::server::push
