/*
 * Runs WebSocketClient against a loopback server and checks what its owner sees: the order of
 * events, the thread they come on, close codes, pings, timeouts and TLS. Recorder collects events
 * under a mutex, because the handlers run on the client's thread while the test waits on a
 * condition variable. Connected joins a Recorder to a client and subscribes before it connects, so
 * that no early event is missed. Waits for events and pings are bounded, so a lost one fails the
 * test instead of hanging it.
 */
#include "platform/websocket/WebSocketClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServerFixture.h"

namespace quadlo::platform {
namespace {

using quadlo::testing::LoopbackServer;
using quadlo::testing::RecordedRequest;
using quadlo::testing::Reply;

// Records a client's events as "open", "message:<text>", "error", "close:<code>".
class Recorder {
public:
    // The handlers capture `this`, so the Recorder has to outlive the client or its subscription.
    WebSocketClient::Handlers Handlers()
    {
        return {
            .onOpen = [this] { Add("open"); },
            .onClose = [this](int code) { Add("close:" + std::to_string(code)); },
            .onError = [this](const std::string& message) { Add("error", message); },
            .onMessage = [this](const std::string& text) { Add("message:" + text); },
        };
    }

    // Waits (bounded) until `event` was recorded.
    bool WaitFor(const std::string& event, double timeoutSeconds = 5)
    {
        // The predicate is tested before the first sleep and after each wake-up, so an event
        // recorded before the call counts and a spurious wake-up does not end the wait. The whole
        // history is searched, so a second occurrence of the same event cannot be waited for.
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [&] { return std::find(_events.begin(), _events.end(), event) != _events.end(); });
    }

    // Returns a copy made under the lock, so the caller can compare it while the client's thread
    // goes on adding.
    std::vector<std::string> Events()
    {
        std::lock_guard lock(_mutex);
        return _events;
    }
    std::vector<std::string> Errors()
    {
        std::lock_guard lock(_mutex);
        return _errors;
    }
    std::set<std::thread::id> Threads()
    {
        std::lock_guard lock(_mutex);
        return _threads;
    }

private:
    // The message of an error goes to its own list and the event stays a plain "error", so tests
    // can compare whole event lists without knowing the wording.
    void Add(const std::string& event, const std::string& error = {})
    {
        {
            std::lock_guard lock(_mutex);
            _events.push_back(event);
            if (!error.empty())
                _errors.push_back(error);
            _threads.insert(std::this_thread::get_id());
        }
        // Called after the lock is released, so a woken waiter does not run straight into a held
        // mutex.
        _changed.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _events;
    std::vector<std::string> _errors;
    std::set<std::thread::id> _threads;
};

// The result of one ping, waited for with a bound.
std::optional<bool> PingOnce(WebSocketClient& client)
{
    // Shared with the callback, so a late answer still finds a live promise after this function
    // has given up. An empty result means no callback came within five seconds, while false means
    // the client reported a failed ping.
    auto promise = std::make_shared<std::promise<bool>>();
    auto result = promise->get_future();
    client.Ping([promise](bool ok) { promise->set_value(ok); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

struct Connected {
    // Declared before the client so that it is destroyed after it: the client's handlers point
    // into this Recorder.
    Recorder events;
    std::unique_ptr<WebSocketClient> client;

    Connected(const std::string& url, WebSocketClient::Options options = {}, std::vector<std::string> protocols = {})
        : client(std::make_unique<WebSocketClient>(url, std::move(protocols), options))
    {
        client->Subscribe(events.Handlers());
        client->Connect();
    }
};

TEST(WebSocketClient, OpensSendsAndReceivesOnItsOwnThread)
{
    LoopbackServer server;
    Connected ws(server.WsUrl() + "/pubsub/s3-cr_et", {}, {"quadlo"});
    ASSERT_TRUE(ws.events.WaitFor("open"));
    EXPECT_EQ(ws.client->GetState(), WebSocketClient::State::Open);
    // The server counts its sessions on its own side, so the client's open event alone does not
    // show that the server is ready to be asked.
    ASSERT_TRUE(server.WaitForOpenSessions(1));

    auto handshake = server.Requests().at(0);
    EXPECT_TRUE(handshake.upgrade);
    EXPECT_EQ(handshake.target, "/pubsub/s3-cr_et");
    EXPECT_EQ(handshake.Header("sec-websocket-protocol"), "quadlo");

    // The messages go out without a pause to put their order to the test. The server echoes them,
    // so m29 coming back shows that the last one made the full trip.
    for (int i = 0; i < 30; ++i)
        ws.client->Send("m" + std::to_string(i));
    ASSERT_TRUE(ws.events.WaitFor("message:m29"));
    ASSERT_TRUE(server.WaitForMessages(30));
    auto received = server.Messages();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(received[i], "m" + std::to_string(i)) << "out of order";

    auto threads = ws.events.Threads();
    // One id in the set means the open event and every message ran on a single thread, and that
    // thread is not the test's.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(WebSocketClient, EveryEndReportsItsCloseCodeLast)
{
    struct Case {
        const char* name;
        std::function<void(LoopbackServer&, WebSocketClient&)> end;
        std::string close;
        bool error;
    };
    const Case cases[] = {
        {"client closes", [](LoopbackServer&, WebSocketClient& c) { c.Close(4001, "bye"); }, "close:4001", false},
        {"server closes", [](LoopbackServer& s, WebSocketClient&) { s.CloseAll(4002); }, "close:4002", false},
        {"server drops", [](LoopbackServer& s, WebSocketClient&) { s.DropAll(); }, "close:1006", true},
    };
    for (const auto& c : cases) {
        // A fresh server and client for each case keep sessions and recorded events from carrying
        // over.
        LoopbackServer server;
        Connected ws(server.WsUrl() + "/pubsub/k");
        ASSERT_TRUE(ws.events.WaitFor("open")) << c.name;
        ASSERT_TRUE(server.WaitForOpenSessions(1)) << c.name;
        c.end(server, *ws.client);
        ASSERT_TRUE(ws.events.WaitFor(c.close)) << c.name;
        // Read as soon as the close event is seen, so the client must have set its state before it
        // calls onClose.
        EXPECT_EQ(ws.client->GetState(), WebSocketClient::State::Closed) << c.name;

        // Only the dropped connection adds an error. It ends without a close frame, for which the
        // protocol reserves code 1006 on the client's side.
        std::vector<std::string> expected{"open"};
        if (c.error)
            expected.push_back("error");
        expected.push_back(c.close);
        EXPECT_EQ(ws.events.Events(), expected) << c.name;
        // value_or(true) also fails a ping that never answers, so only a callback with false
        // passes.
        EXPECT_FALSE(PingOnce(*ws.client).value_or(true)) << c.name << ": a closed socket cannot ping";
    }
}

TEST(WebSocketClient, FailedConnectionsReportAnErrorThenAnAbnormalClose)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest& request) {
        if (request.target == "/forbidden")
            return Reply{403, "no"};
        // This reply never completes the handshake, so the connect timeout has to end the attempt.
        if (request.target == "/silent")
            return Reply{.hang = true};
        return Reply{};
    });
    struct Case {
        std::string url;
        const char* says;
    };
    // The first case finds no listener, the next two fail during the handshake, and the rest must
    // be rejected as URLs: a wrong scheme, no host, a port above 65535 and an IPv6 bracket that is
    // not closed.
    const Case cases[] = {
        {"ws://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/pubsub/k", "cannot connect"},
        {server.WsUrl() + "/forbidden", "handshake"},
        {server.WsUrl() + "/silent", "timed out"},
        {server.HttpUrl() + "/pubsub/k", "invalid WebSocket URL"},
        {"ws://", "invalid WebSocket URL"},
        {"ws://127.0.0.1:99999/x", "invalid WebSocket URL"},
        {"wss://[::1/x", "invalid WebSocket URL"},
    };
    for (const auto& c : cases) {
        Connected ws(c.url, {.connectTimeoutSeconds = 0.3});
        ASSERT_TRUE(ws.events.WaitFor("close:1006")) << c.url;
        // Comparing the whole list also proves that no open event came before the failure.
        EXPECT_EQ(ws.events.Events(), (std::vector<std::string>{"error", "close:1006"})) << c.url;
        auto errors = ws.events.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.url << ": " << errors[0];
    }
}

TEST(WebSocketClient, PingSucceedsOnlyWhenThePeerAnswers)
{
    LoopbackServer server;
    WebSocketClient idle(server.WsUrl() + "/pubsub/k");
    // Even without a connection the callback has to run, with false; an empty result would fail
    // this comparison too.
    EXPECT_EQ(PingOnce(idle), false) << "not connected";

    Connected ws(server.WsUrl() + "/pubsub/k");
    ASSERT_TRUE(ws.events.WaitFor("open"));
    EXPECT_EQ(PingOnce(*ws.client), true);
    // All five pings are sent before a result is read, so several are under way together and each
    // callback must still get its answer.
    std::vector<std::future<bool>> many;
    for (int i = 0; i < 5; ++i) {
        auto promise = std::make_shared<std::promise<bool>>();
        many.push_back(promise->get_future());
        ws.client->Ping([promise](bool ok) { promise->set_value(ok); });
    }
    for (auto& result : many) {
        ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(result.get());
    }

    // With reading off, the server still completes the handshake but answers no ping, so the pong
    // timeout of 0.3 seconds decides.
    server.SetReading(false);
    Connected deaf(server.WsUrl() + "/pubsub/k", {.pongTimeoutSeconds = 0.3});
    ASSERT_TRUE(deaf.events.WaitFor("open"));
    EXPECT_EQ(PingOnce(*deaf.client), false) << "no pong arrived";
    EXPECT_EQ(deaf.client->GetState(), WebSocketClient::State::Open) << "the owner decides what a lost pong means";
}

TEST(WebSocketClient, NoHandlerRunsAfterUnsubscribe)
{
    LoopbackServer server;
    Connected ws(server.WsUrl() + "/pubsub/k");
    ASSERT_TRUE(ws.events.WaitFor("open"));
    ASSERT_TRUE(server.WaitForOpenSessions(1));
    // Removes the handlers but leaves the connection up: the client goes on reading, as the ping
    // below shows.
    ws.client->Unsubscribe();
    server.SendToAll("late");
    // The pong travels behind the message, so once the ping is answered the message was read.
    EXPECT_EQ(PingOnce(*ws.client), true);
    server.CloseAll(1000);
    ASSERT_TRUE(server.WaitForOpenSessions(0));
    EXPECT_EQ(ws.events.Events(), (std::vector<std::string>{"open"}));
}

TEST(WebSocketClient, DestroyingAnOpenClientEndsTheConnectionQuietly)
{
    LoopbackServer server;
    Connected ws(server.WsUrl() + "/pubsub/k");
    ASSERT_TRUE(ws.events.WaitFor("open"));
    ASSERT_TRUE(server.WaitForOpenSessions(1));
    // The server must see the session end although no close event is recorded. The Recorder is a
    // separate member, so it can still be read after the client is gone.
    ws.client.reset();
    EXPECT_TRUE(server.WaitForOpenSessions(0));
    EXPECT_EQ(ws.events.Events(), (std::vector<std::string>{"open"}));
}

TEST(WebSocketClient, SecureSocketsTrustOnlyWhatTheyAreTold)
{
    LoopbackServer server({.tls = true});
    Connected trusting(server.WsUrl() + "/pubsub/k", {.caFile = server.CaFile()});
    ASSERT_TRUE(trusting.events.WaitFor("open")) << ::testing::PrintToString(trusting.events.Errors());
    trusting.client->Send("over tls");
    EXPECT_TRUE(trusting.events.WaitFor("message:over tls"));

    // The same server without its CA file: the system's own certificates do not vouch for it, so
    // the connection must fail with an error about the certificate.
    Connected system(server.WsUrl() + "/pubsub/k");
    ASSERT_TRUE(system.events.WaitFor("close:1006"));
    auto errors = system.events.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("certificate"), std::string::npos) << errors[0];

    // A CA file that cannot be loaded must fail the connection and be named in the error, so the
    // cause is not mistaken for an untrusted server.
    Connected missing(server.WsUrl() + "/pubsub/k", {.caFile = "/nonexistent/ca.pem"});
    ASSERT_TRUE(missing.events.WaitFor("close:1006"));
    EXPECT_NE(missing.events.Errors().at(0).find("/nonexistent/ca.pem"), std::string::npos);
}

} // namespace
} // namespace quadlo::platform
