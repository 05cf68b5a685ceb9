/*
 * Drives a notice channel against a game server process, or a bare WebSocket peer, and checks its
 * states, log lines and delivered signals. A Device supplies the bus, the tasks and the frames;
 * its PubSub goes from Invalid through Connecting to Opened and falls back to PendingReconnect
 * when a socket fails. Two kinds of waiting alternate: RunUntil waits for something the network
 * has to bring about, while Advance spends a fixed amount of frame time, the unit in which the
 * five-second reconnect wait is measured.
 */
#include "backend/PubSub.h"

#include "core/LocalStoreController.h"
#include "core/Signals.h"
#include "tests/backend/ServerFixture.h"
#include "tests/platform/LoopbackServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::backend {
namespace {

using Store = core::LocalStoreController;
using testing::Account;
using testing::Device;
using testing::Player;
using testing::RegisterPlayer;
using testing::ServerProcess;

// Records every PubSubEvent of a device.
struct Notices {
    // The subscription is keyed by `this` and the lambda writes into this object's `seen`, so the
    // recorder has to stay at one address while it is subscribed.
    explicit Notices(core::SignalBus& bus) : bus(bus)
    {
        bus.Subscribe<core::PubSubEvent>(
            this,
            std::function<void(const core::PubSubEvent&)>([this](const core::PubSubEvent& e) { seen.push_back(e); }));
    }
    ~Notices() { bus.Unsubscribe<core::PubSubEvent>(this); }

    // Keeps arrival order and repeats, so one comparison checks both which notices came and in
    // what sequence.
    std::vector<core::PubSubEventType> Kinds() const
    {
        std::vector<core::PubSubEventType> kinds;
        for (const auto& e : seen)
            kinds.push_back(e.kind);
        return kinds;
    }

    // Only a reference: the destructor still uses the bus, so the Device that owns it must be
    // declared before the recorder and thus destroyed after it.
    core::SignalBus& bus;
    std::vector<core::PubSubEvent> seen;
};

// Real-time frames of `step` seconds, `seconds` in all.
void Advance(Device& device, double seconds, double step = 0.5)
{
    // The tolerance absorbs rounding in the summed steps, which could otherwise cost one frame too
    // many. Partial steps round up: 4.5 seconds at 0.5 runs 9 frames, 1.2 seconds would run 3.
    for (double done = 0; done + 1e-9 < seconds; done += step)
        device.Frame(step);
}

// Takes the PubSub apart from the device because a test may run its own one on the device's bus
// and tasks, as the failed-ping test does. The result is false if the wait ends without the
// channel opening, so callers assert it.
bool Opened(Device& device, PubSub& pubSub)
{
    return device.RunUntil([&] { return pubSub.State() == PubSubState::Opened; });
}

TEST(PubSub, OpensTheChannelNamedByTheKeyAndTheSameKeyAgainOpensNoOtherSocket)
{
    ServerProcess server;
    Account account(server);
    Device& d = account.device;
    EXPECT_EQ(d.pubSub.State(), PubSubState::Invalid);
    d.pubSub.Connect(account.secret);
    // Connect changes the state at once, before a frame has run, so no wait is needed here.
    EXPECT_EQ(d.pubSub.State(), PubSubState::Connecting);
    EXPECT_EQ(d.pubSub.SocketUrl(), server.PubSubUrl() + "/" + account.secret);
    ASSERT_TRUE(Opened(d, d.pubSub));
    EXPECT_EQ(server.OpenSockets(), 1);

    d.pubSub.Connect(account.secret);
    // Twelve seconds outlast two reconnect waits, so a reconnect set off by the repeated Connect
    // would show in the state, the socket count or the transition list.
    Advance(d, 12);
    EXPECT_EQ(d.pubSub.State(), PubSubState::Opened);
    EXPECT_EQ(server.OpenSockets(), 1);
    EXPECT_EQ(d.PubSubChanges(), (std::vector<std::string>{"Invalid -> Connecting", "Connecting -> Opened"}));
}

TEST(PubSub, AKeyIsPercentEncodedIntoTheSocketPath)
{
    ServerProcess server;
    Device device(server);
    // The slash is the case that matters: left as it is, it would split the key into two path
    // segments.
    device.pubSub.Connect("a b/c");
    EXPECT_EQ(device.pubSub.SocketUrl(), server.PubSubUrl() + "/a%20b%2Fc");
    // The server knows no such channel and refuses it.
    EXPECT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::PendingReconnect; }));
}

TEST(PubSub, TheKeyNeverAppearsInTheLogOfAFailedSocket)
{
    // Two ways to fail: a scheme that is not a WebSocket one, and a port where no server is
    // expected to listen. Both must end in the same state with exactly one error line.
    for (const char* base : {"bogus://127.0.0.1/pubsub", "ws://127.0.0.1:1/pubsub"}) {
        SCOPED_TRACE(base);
        Device device("http://127.0.0.1:1", base);
        device.pubSub.Connect("s3cret key");
        ASSERT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::PendingReconnect; }));
        EXPECT_EQ(device.CountLog("ws error: "), 1);
        // Searching for the part before the space finds the raw key as well as its encoded form,
        // s3cret%20key.
        EXPECT_EQ(device.CountLog("s3cret"), 0);
    }
}

TEST(PubSub, PushesOfEachKindReachTheirReceiversAsSignals)
{
    ServerProcess server({{"--warm-up", "0"}});
    Device device(server);
    Notices notices(device.bus);
    ASSERT_TRUE(device.LogIn());
    ASSERT_TRUE(Opened(device, device.pubSub));
    const std::string me = Store::UniqueUserId();
    Player bo = RegisterPlayer(server, "Bo Friend");
    using Kind = core::PubSubEventType;
    // Counts are totals since the start of the test, so each step names one more than the last.
    // Waiting after every request also fixes the order that the comparison of kinds relies on.
    auto arrived = [&](std::size_t count) { return device.RunUntil([&] { return notices.seen.size() >= count; }); };

    ASSERT_EQ(bo.Get(server, "/friends/" + me + "/add").status, 200);
    ASSERT_TRUE(arrived(1));
    ASSERT_EQ(bo.Get(server, "/challenge/" + me + "/new/0").status, 200);
    ASSERT_TRUE(arrived(2));
    // The device challenges bo first so that bo has something to reject. The rejection is the
    // third notice, which is why seen[2] is checked for bo's id.
    ASSERT_TRUE(device.Take(device.friends.ChallengeNew(bo.id, 0)));
    ASSERT_EQ(bo.Get(server, "/challenge/" + me + "/reject").status, 200);
    ASSERT_TRUE(arrived(3));

    // The device asks for a match before bo does, so bo's request completes the pair and the
    // device hears of the game through a notice.
    ASSERT_TRUE(device.Take(device.api.Match(me, 0, 0)));
    server.Advance(std::chrono::milliseconds(1));
    ASSERT_EQ(bo.Get(server, "/match/0?d=0").status, 200);
    ASSERT_TRUE(arrived(4));
    auto game = device.Take(device.api.GetGame(me));
    ASSERT_TRUE(game);
    // Either account may come out as player_a, who moves first. If it is the device, its move here
    // passes the turn to bo, whose move request below must return 200 in both cases.
    if (game->player_a.id == me) {
        ASSERT_TRUE(device.Take(device.api.Move(me, 0)));
    }
    ASSERT_EQ(bo.Get(server, "/game/cam?v=2.5").status, 200);
    ASSERT_TRUE(arrived(5));
    ASSERT_EQ(bo.Get(server, "/game/move?v=1").status, 200);
    ASSERT_TRUE(arrived(6));
    ASSERT_EQ(bo.Get(server, "/game/chat/send?v=3").status, 200);
    ASSERT_TRUE(arrived(7));

    EXPECT_EQ(notices.Kinds(),
              (std::vector<Kind>{Kind::FriendsAddRemove, Kind::Challenge, Kind::ChallengeRejected, Kind::GameStarted,
                                 Kind::CamUpdate, Kind::MoveMade, Kind::Chat}));
    for (const auto& notice : notices.seen)
        EXPECT_EQ(static_cast<int>(notice.kind), notice.msg.msgType);
    EXPECT_EQ(notices.seen[2].msg.userId, bo.id);
    // Exact comparison works because 2.5 has an exact binary representation.
    EXPECT_EQ(notices.seen[4].msg.paramFloat, 2.5f);
}

TEST(PubSub, AServerSideDropReconnectsExactlyOnceFiveSecondsLater)
{
    struct Case {
        const char* name;
        bool kill; // no close frame: the socket may report an error, unless the failed ping dropped it first
        int mostErrorsReported;
    };
    for (const Case& c : {Case{"closed", false, 0}, Case{"killed", true, 1}}) {
        SCOPED_TRACE(c.name);
        ServerProcess server;
        Device device(server);
        ASSERT_TRUE(device.LogIn());
        ASSERT_TRUE(Opened(device, device.pubSub));
        // Separates the drop from the opening, so the five seconds checked below can only be
        // counted from the drop.
        Advance(device, 7);

        if (c.kill)
            server.Kill();
        else
            server.Stop();
        // The socket's close or a ping that fails first drops it, whichever comes first.
        ASSERT_TRUE(device.RunUntil([&] {
            return device.pubSub.State() == PubSubState::PendingReconnect && device.pubSub.SocketUrl().empty();
        }));
        EXPECT_LE(device.CountLog("ws error: "), c.mostErrorsReported);
        EXPECT_LE(device.CountLog("ws closed: "), 1);
        // Starting the server spends no frame time, so the device still has its whole wait ahead
        // and finds the server listening when it ends.
        server.Start();

        // Nine frames reach 4.5 seconds and must change nothing; the tenth reaches 5.0 and must
        // itself start the attempt.
        Advance(device, 4.5);
        EXPECT_EQ(device.pubSub.State(), PubSubState::PendingReconnect);
        device.Frame(0.5);
        EXPECT_EQ(device.pubSub.State(), PubSubState::Connecting);
        ASSERT_TRUE(Opened(device, device.pubSub));
        // Pings go on over the new socket and nothing else reconnects.
        Advance(device, 30, 1);
        EXPECT_EQ(device.pubSub.State(), PubSubState::Opened);
        EXPECT_EQ(server.OpenSockets(), 1);
        // The full history proves "exactly once": a second reconnect that had already recovered
        // would leave the final state the same but add entries here.
        EXPECT_EQ(
            device.PubSubChanges(),
            (std::vector<std::string>{"Invalid -> Connecting", "Connecting -> Opened", "Opened -> PendingReconnect",
                                      "PendingReconnect -> Connecting", "Connecting -> Opened"}));
    }
}

TEST(PubSub, EachFailedAttemptWaitsFiveSecondsBeforeTheNext)
{
    std::string url;
    {
        // Lives only for this block, which yields a well-formed URL whose server has gone by the
        // time the device connects.
        ServerProcess gone;
        url = gone.PubSubUrl();
    }
    Device device("http://127.0.0.1:1", url);
    device.pubSub.Connect("key");
    // Pairs each state with the device's real time. Failing is expected to take no frame time, so
    // an attempt and its failure share a time: 0 and 0, then 5 and 5, then 10. The doubles compare
    // exactly because steps of 0.5 add up without rounding.
    std::vector<std::pair<std::string, double>> states = {{"Connecting", device.RealTime()}};
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::PendingReconnect; }));
        states.emplace_back("PendingReconnect", device.RealTime());
        Advance(device, 4.5);
        EXPECT_EQ(device.pubSub.State(), PubSubState::PendingReconnect);
        device.Frame(0.5);
        // Records the actual state instead of assuming Connecting, so a wrong one shows up in the
        // comparison at the end.
        states.emplace_back(std::string(Name(device.pubSub.State())), device.RealTime());
    }
    EXPECT_EQ(states,
              (std::vector<std::pair<std::string, double>>{{"Connecting", 0},
                                                           {"PendingReconnect", 0},
                                                           {"Connecting", 5},
                                                           {"PendingReconnect", 5},
                                                           {"Connecting", 10}}));
}

TEST(PubSub, AFailedPingDropsTheSocketAndReconnects)
{
    ServerProcess server;
    Account account(server);
    Device& d = account.device;
    platform::WebSocketClient::Options quick;
    // Shortens the wait for a missing pong. The options go in through the constructor, hence a
    // separate PubSub; the device's own one stays unconnected.
    quick.pongTimeoutSeconds = 0.2;
    PubSub pubSub(d.bus, d.tasks, d.actions, server.PubSubUrl(), quick);
    pubSub.Connect(account.secret);
    ASSERT_TRUE(Opened(d, pubSub));

    // A stopped server answers no ping.
    server.Pause();
    // A ping falls due within these five seconds; the RunUntil after it leaves time for the pong
    // timeout to run out.
    Advance(d, 5);
    ASSERT_TRUE(d.RunUntil([&] { return pubSub.State() == PubSubState::PendingReconnect; }));
    EXPECT_EQ(d.CountLog("ping error"), 1);
    server.Resume();
    Advance(d, 5);
    ASSERT_TRUE(Opened(d, pubSub));
    EXPECT_EQ(pubSub.SocketUrl(), server.PubSubUrl() + "/" + account.secret);
}

TEST(PubSub, ConnectingDuringTheWaitConnectsAtOnceAndOnlyOnce)
{
    ServerProcess server;
    Account account(server);
    Device& d = account.device;
    d.pubSub.Connect(account.secret);
    ASSERT_TRUE(Opened(d, d.pubSub));
    const std::uint16_t port = server.Port();
    server.Stop();
    ASSERT_TRUE(d.RunUntil([&] { return d.pubSub.State() == PubSubState::PendingReconnect; }));
    // Same port and folder, so the old URL and the account's key hold for the new process. The
    // first server must have stopped by now, as it would still occupy the port.
    ServerProcess back({{}, port, server.Folder()});

    Advance(d, 2);
    // While Opened, the same key changes nothing; during the wait it has to connect without
    // sitting out the remaining three seconds.
    d.pubSub.Connect(account.secret); // a re-login
    EXPECT_EQ(d.pubSub.State(), PubSubState::Connecting);
    ASSERT_TRUE(Opened(d, d.pubSub));
    // Runs well past the moment the original wait would have ended, so a reconnect left scheduled
    // would add a second transition to the log.
    Advance(d, 10);
    EXPECT_EQ(d.pubSub.State(), PubSubState::Opened);
    EXPECT_EQ(back.OpenSockets(), 1);
    EXPECT_EQ(d.CountLog("PendingReconnect -> Connecting"), 1);
}

TEST(PubSub, ConnectingWithAnotherKeyLeavesTheOldChannel)
{
    ServerProcess server;
    Account first(server);
    Player second = RegisterPlayer(server);
    Device& d = first.device;
    d.pubSub.Connect(first.secret);
    ASSERT_TRUE(Opened(d, d.pubSub));
    d.pubSub.Connect(second.secret);
    EXPECT_EQ(d.pubSub.SocketUrl(), server.PubSubUrl() + "/" + second.secret);
    ASSERT_TRUE(Opened(d, d.pubSub));
    // The server may notice the old socket's close only after the new one has opened, so the count
    // is polled.
    ASSERT_TRUE(d.RunUntil([&] { return server.OpenSockets() == 1; }));
    // A change of key passes through PendingReconnect too, but leaves it without the five-second
    // wait: no Advance was needed.
    EXPECT_EQ(d.PubSubChanges(),
              (std::vector<std::string>{"Invalid -> Connecting", "Connecting -> Opened", "Opened -> PendingReconnect",
                                        "PendingReconnect -> Connecting", "Connecting -> Opened"}));
}

TEST(PubSub, ATextThatIsNotANoticeIsLoggedAndDroppedWithTheChannelKeptOpen)
{
    // The game server only sends notices, so a bare WebSocket peer sends the rest.
    quadlo::testing::LoopbackServer peer;
    Device device("http://127.0.0.1:1", peer.WsUrl());
    Notices notices(device.bus);
    device.pubSub.Connect("key");
    ASSERT_TRUE(Opened(device, device.pubSub));
    // The first three must be dropped: invalid JSON, a msgType of the wrong type, and an array
    // instead of an object. The last is well formed and is sent last, so its arrival shows that
    // the channel survived the others.
    for (const char* text : {"not json", R"({"msgType":"one"})", "[1,2]", R"({"msgType":9,"userId":"u"})"})
        peer.SendToAll(text);
    ASSERT_TRUE(device.RunUntil([&] { return notices.seen.size() == 1; }));
    ASSERT_TRUE(device.RunUntil([&] { return device.CountLog("pubsub: dropped a message") == 3; }));
    EXPECT_EQ(static_cast<int>(notices.seen[0].kind), 9);
    EXPECT_EQ(notices.seen[0].msg.userId, "u");
    EXPECT_EQ(device.pubSub.State(), PubSubState::Opened);
    EXPECT_EQ(peer.OpenSessions(), 1u);
}

TEST(PubSub, QueuedSocketEventsAreDroppedOnceThePubSubIsGone)
{
    ServerProcess server;
    Account account(server);
    Device& d = account.device;
    Player bo = RegisterPlayer(server);
    Notices notices(d.bus);
    {
        PubSub doomed(d.bus, d.tasks, d.actions, server.PubSubUrl());
        doomed.Connect(account.secret);
        // No frame runs meanwhile, so its open event and a notice wait in the queue.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The PubSub's own state cannot be polled, since that would take frames, so the server is
        // asked whether the socket is open.
        while (server.OpenSockets() != 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(server.OpenSockets(), 1);
        ASSERT_EQ(bo.Get(server, "/friends/" + account.id + "/add").status, 200);
        // Gives the notice time to reach the device's queue before the PubSub is destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    d.Frame(1);
    // Also outlasts the five-second wait, so a timer left behind by the destroyed PubSub would get
    // its chance to fire.
    Advance(d, 12);
    EXPECT_TRUE(notices.seen.empty());
    EXPECT_TRUE(d.RunUntil([&] { return server.OpenSockets() == 0; }));
}

} // namespace
} // namespace quadlo::backend
