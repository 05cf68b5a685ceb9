/*
 * Runs the HTTP client against a loopback server that records requests and answers as each test
 * tells it. A request is started with Get, Post or Send, and its callback runs later from Pump,
 * once per request whatever the number of attempts. PumpUntil plays the part of the frame loop,
 * and an Outcome keeps the delivered result. Failures come in two kinds: an HTTP error keeps its
 * status and body, while a request that got no complete answer has status 0 and an empty body.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "LoopbackServerFixture.h"

namespace quadlo::platform {
namespace {

using quadlo::testing::LoopbackServer;
using quadlo::testing::RecordedRequest;
using quadlo::testing::Reply;

// The frame loop's share of the work, until `done` or a bound on real network time.
bool PumpUntil(HttpClient& client, const std::function<bool()>& done, double timeoutSeconds = 5)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // `done` is looked at before the deadline, so a condition that already holds succeeds even
    // when time has run out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.Wait(0.05);
        // Callbacks run in here, so a loop that only waited would not see a request finish.
        client.Pump();
    }
    return true;
}

// Collects the one result a request delivers and counts deliveries.
struct Outcome {
    HttpResult result;
    int calls = 0;
    // The callback keeps a pointer to this Outcome, which must stay alive and in place until the
    // result has come or the client is gone.
    HttpClient::Callback Callback()
    {
        return [this](const HttpResult& r) {
            // Copied, so that the test can look at the result after Pump has returned.
            result = r;
            ++calls;
        };
    }
    bool Done() const { return calls > 0; }
};

// Default headers are static and shared by all clients, so one left behind would go out with the
// requests of later tests. Cleaning up in a destructor also covers an early return from a test.
struct DefaultHeadersCleared {
    ~DefaultHeadersCleared()
    {
        for (const auto& [name, value] : HttpClient::DefaultHeaders())
            HttpClient::RemoveDefaultHeader(name);
    }
};

TEST(HttpClient, GetDeliversStatusAndBodyFromPumpOnly)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest&) { return Reply{200, R"({"gold":5})"}; });
    HttpClient client;
    Outcome outcome;
    client.Get(server.HttpUrl() + "/user/u/profile", outcome.Callback());
    EXPECT_FALSE(outcome.Done()) << "results arrive from Pump, never from Send";

    ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
    EXPECT_TRUE(outcome.result.Ok()) << outcome.result.error;
    EXPECT_EQ(outcome.result.status, 200);
    EXPECT_EQ(outcome.result.body, R"({"gold":5})");
    EXPECT_EQ(client.Pending(), 0u);

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/user/u/profile");
    // A GET has no body, so it must not announce a content type.
    EXPECT_FALSE(requests[0].Has("content-type"));
    EXPECT_FALSE(requests[0].Has("quadlo-session"));
}

TEST(HttpClient, PostSendsTheJsonBodyAsIs)
{
    LoopbackServer server;
    HttpClient client;
    for (std::size_t size : {2u, 5000u}) { // the larger one would invite a 100-continue round trip
        // The larger body is 5008 bytes: 5000 times x and 8 characters of JSON around them.
        std::string body = size == 2 ? "{}" : R"({"k":")" + std::string(size, 'x') + R"("})";
        Outcome outcome;
        client.Post(server.HttpUrl() + "/logging", body, outcome.Callback());
        ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
        EXPECT_TRUE(outcome.result.Ok()) << outcome.result.error;
        // The server keeps the requests of both rounds, and the last one belongs to this round.
        auto request = server.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, body);
        EXPECT_EQ(request.Header("content-type"), "application/json");
        EXPECT_FALSE(request.Has("expect"));
    }
}

TEST(HttpClient, ErrorStatusCarriesStatusAndBody)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest& request) {
        // The path names the status to answer with: "/404" without its slash gives 404.
        int status = std::stoi(request.target.substr(1));
        return Reply{status, R"({"error":"because )" + std::to_string(status) + R"("})"};
    });
    HttpClient client;
    for (int status : {400, 401, 403, 404, 409, 426, 500, 503}) {
        Outcome outcome;
        client.Get(server.HttpUrl() + "/" + std::to_string(status), outcome.Callback());
        ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
        EXPECT_FALSE(outcome.result.Ok()) << status;
        EXPECT_EQ(outcome.result.status, status);
        // The error text comes from the status alone; what the server said stays in the body.
        EXPECT_EQ(outcome.result.error, "HTTP " + std::to_string(status));
        EXPECT_EQ(outcome.result.body, R"({"error":"because )" + std::to_string(status) + R"("})");
    }
}

TEST(HttpClient, DefaultHeadersGoWithEveryRequestOfEveryClient)
{
    DefaultHeadersCleared cleanup;
    LoopbackServer server;
    HttpClient first;
    HttpClient second;
    // Runs one request to its end and returns what the server recorded. `start` receives the
    // Outcome because its callback must point at this local one. The check is an EXPECT because
    // ASSERT needs a function that returns void.
    auto send = [&](std::function<void(Outcome&)> start, HttpClient& client) {
        Outcome outcome;
        start(outcome);
        EXPECT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
        return server.Requests().back();
    };
    auto get = [&](HttpClient& client) {
        return send([&](Outcome& o) { client.Get(server.HttpUrl() + "/a", o.Callback()); }, client);
    };
    auto post = [&](HttpClient& client) {
        return send([&](Outcome& o) { client.Post(server.HttpUrl() + "/b", "{}", o.Callback()); }, client);
    };

    EXPECT_FALSE(get(first).Has("quadlo-session"));
    HttpClient::SetDefaultHeader("Quadlo-Session", "tok-1");
    EXPECT_EQ(get(first).Header("quadlo-session"), "tok-1");
    EXPECT_EQ(post(second).Header("quadlo-session"), "tok-1");
    // Setting a name again replaces its value.
    HttpClient::SetDefaultHeader("Quadlo-Session", "tok-2");
    EXPECT_EQ(get(second).Header("quadlo-session"), "tok-2");
    EXPECT_EQ(post(first).Header("content-type"), "application/json");
    HttpClient::RemoveDefaultHeader("Quadlo-Session");
    EXPECT_FALSE(get(first).Has("quadlo-session"));
}

TEST(HttpClient, RetriesWaitTheirDelayOnTheDrivenClock)
{
    LoopbackServer server;
    int answered = 0;
    server.OnRequest([&](const RecordedRequest&) {
        ++answered;
        return answered < 3 ? Reply{503, "busy " + std::to_string(answered)} : Reply{200, "ok"};
    });
    // The client reads this variable as its clock, so retry delays pass only when the test adds to
    // it, however long the network takes.
    double now = 100;
    HttpClient client(HttpClient::Options{.clock = [&] { return now; }});
    Outcome outcome;
    client.Send({.url = server.HttpUrl() + "/login", .retries = 2, .retryDelaySeconds = 3}, outcome.Callback());

    for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
        // Running counts attempts under way. It falls to 0 after a failed one while Pending stays
        // at 1, because the request still waits for its retry.
        ASSERT_TRUE(PumpUntil(client, [&] { return client.Running() == 0; }))
            << "attempt " << attempt << " never failed";
        EXPECT_EQ(server.Requests().size(), attempt);
        EXPECT_EQ(client.Pending(), 1u);
        // At 2.9 of the 3 seconds a Pump must not start the retry; the 0.1 added below completes
        // the delay. The second round does the same from the new time.
        now += 2.9;
        client.Pump();
        EXPECT_EQ(client.Running(), 0u) << "retry before its delay";
        now += 0.1;
        EXPECT_TRUE(PumpUntil(client, [&] { return server.Requests().size() == attempt + 1; }))
            << "no retry after the delay";
    }
    ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
    // The two 503 answers were used up by retries and did not reach the callback.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.result.Ok()) << outcome.result.error;
    EXPECT_EQ(outcome.result.body, "ok");
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpClient, OnlyTheLastFailedAttemptReachesTheCaller)
{
    LoopbackServer server;
    int answered = 0;
    server.OnRequest([&](const RecordedRequest&) { return Reply{500, "attempt " + std::to_string(++answered)}; });
    HttpClient client;
    Outcome outcome;
    client.Send({.url = server.HttpUrl() + "/x", .retries = 2}, outcome.Callback());
    ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result.status, 500);
    EXPECT_EQ(outcome.result.body, "attempt 3");
    // Two retries come on top of the first attempt, which makes three requests.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpClient, FailuresWithoutAnAnswerCarryNoStatus)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest& request) {
        // One path has its connection dropped, and any other is left without an answer.
        return request.target == "/drop" ? Reply{.drop = true} : Reply{.hang = true};
    });
    struct Case {
        std::string url;
        double timeout;
        // A piece of the expected error text. "onnect" and "rotocol" leave out the first letter,
        // so they match with or without a capital.
        const char* says;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/x", 0, "onnect"},
        {server.HttpUrl() + "/drop", 0, "reply"},
        {server.HttpUrl() + "/silent", 0.3, "timed out"},
        {"ftp://127.0.0.1/x", 0, "rotocol"},
    };
    HttpClient client;
    for (const auto& c : cases) {
        Outcome outcome;
        client.Send({.url = c.url, .timeoutSeconds = c.timeout}, outcome.Callback());
        ASSERT_TRUE(PumpUntil(client, [&] { return outcome.Done(); })) << c.url;
        EXPECT_FALSE(outcome.result.Ok()) << c.url;
        EXPECT_NE(outcome.result.error.find(c.says), std::string::npos) << c.url << ": " << outcome.result.error;
        // Status 0 tells the caller that no HTTP answer arrived, unlike a 500, which is an answer.
        EXPECT_EQ(outcome.result.status, 0) << c.url;
        EXPECT_EQ(outcome.result.body, "") << c.url;
    }
}

TEST(HttpClient, AStalledAttemptFailsWithoutStatusOnceItsLimitsPass)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest& request) {
        if (request.target == "/half")
            return Reply{.body = std::string(64, 'x'), .stall = true};
        return Reply{.hang = true};
    });
    struct Case {
        const char* name;
        std::string target;
        HttpLimits limits;
        int retries;
        const char* says;
    };
    // Rows that expect a time-out set the low-speed limit to 0, so only the time-out can end them.
    // The last row allows 120 s, far more than the 10 s given to PumpUntil below, so only the
    // speed limit can end it in time.
    const Case cases[] = {
        {"no answer", "/silent", {.timeoutSeconds = 1, .lowSpeedBytesPerSecond = 0}, 0, "timed out"},
        {"half an answer", "/half", {.timeoutSeconds = 1, .lowSpeedBytesPerSecond = 0}, 0, "timed out"},
        {"each retry timed out", "/silent", {.timeoutSeconds = 1, .lowSpeedBytesPerSecond = 0}, 1, "timed out"},
        {"too slow long before the time-out",
         "/half",
         {.timeoutSeconds = 120, .lowSpeedBytesPerSecond = 16, .lowSpeedSeconds = 1},
         0,
         "too slow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits belong to the client, so each case needs a client of its own.
        HttpClient client({.limits = c.limits});
        Outcome outcome;
        // The server is shared by all cases, so this case's requests are counted from here.
        const std::size_t before = server.Requests().size();
        client.Send({.url = server.HttpUrl() + c.target, .retries = c.retries}, outcome.Callback());
        // Ten seconds instead of five, as the retried case spends a full time-out on each of its
        // two attempts.
        ASSERT_TRUE(PumpUntil(
            client, [&] { return outcome.Done(); }, 10));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result.status, 0);
        EXPECT_NE(outcome.result.error.find(c.says), std::string::npos) << outcome.result.error;
        // The half answer's 64 bytes must not be passed on as if they were a body.
        EXPECT_EQ(outcome.result.body, "");
        // With one retry this is 2: the time-out ends an attempt, not the whole request.
        EXPECT_EQ(server.Requests().size() - before, static_cast<std::size_t>(c.retries + 1));
        EXPECT_EQ(client.Pending(), 0u);
    }
}

TEST(HttpClient, PumpNeverWaitsForASilentServer)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest&) { return Reply{.hang = true}; });
    // Declared outside the block so that it outlives the client and would show a callback made
    // during its destruction.
    Outcome outcome;
    {
        HttpClient client;
        client.Get(server.HttpUrl() + "/silent", outcome.Callback());
        // Once the server has the request, the pumps below are sure to run with an attempt in
        // flight.
        ASSERT_TRUE(PumpUntil(client, [&] { return server.Requests().size() == 1; }));
        for (int frame = 0; frame < 20; ++frame)
            client.Pump();
        EXPECT_EQ(client.Pending(), 1u);
        EXPECT_FALSE(outcome.Done());
    }
    EXPECT_FALSE(outcome.Done()) << "a destroyed client calls back no one";
}

TEST(HttpClient, ManyRequestsEachCompleteOnceAndCallbacksMaySendMore)
{
    LoopbackServer server;
    server.OnRequest([](const RecordedRequest& request) { return Reply{200, request.target}; });
    HttpClient client;
    std::map<std::string, int> delivered;
    for (int i = 0; i < 20; ++i) {
        // `i` is captured by value because the loop has moved on by the time the callbacks run.
        client.Get(server.HttpUrl() + "/n" + std::to_string(i), [&, i](const HttpResult& result) {
            // The server answers with the path, so the body tells which request this result
            // belongs to.
            ++delivered[result.body];
            // This sends while Pump is delivering, so the client must cope with a new request
            // being added at that moment.
            if (i == 0)
                client.Get(server.HttpUrl() + "/follow-up", [&](const HttpResult& r) { ++delivered[r.body]; });
        });
    }
    // 20 requests and the follow-up give 21 different bodies. A second delivery would not change
    // that size, which is why the counts are checked below.
    ASSERT_TRUE(PumpUntil(client, [&] { return delivered.size() == 21 && client.Pending() == 0; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(delivered["/n" + std::to_string(i)], 1) << i;
    EXPECT_EQ(delivered["/follow-up"], 1);
}

TEST(HttpClient, HttpsTrustsOnlyWhatItIsTold)
{
    LoopbackServer server({.tls = true});
    server.OnRequest([](const RecordedRequest&) { return Reply{200, "secure"}; });

    // This client is given the file that vouches for the server's certificate; the default client
    // further down is not and must refuse the same server.
    HttpClient trusting({.caFile = server.CaFile()});
    Outcome ok;
    trusting.Get(server.HttpUrl() + "/time", ok.Callback());
    ASSERT_TRUE(PumpUntil(trusting, [&] { return ok.Done(); }));
    EXPECT_TRUE(ok.result.Ok()) << ok.result.error;
    EXPECT_EQ(ok.result.body, "secure");

    HttpClient system;
    Outcome refused;
    system.Get(server.HttpUrl() + "/time", refused.Callback());
    ASSERT_TRUE(PumpUntil(system, [&] { return refused.Done(); }));
    EXPECT_FALSE(refused.result.Ok());
    // The connection fails at the certificate check, before any HTTP answer.
    EXPECT_EQ(refused.result.status, 0);
    EXPECT_NE(refused.result.error.find("certificate"), std::string::npos) << refused.result.error;
}

} // namespace
} // namespace quadlo::platform
