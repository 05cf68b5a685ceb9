#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <string>

#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

TEST(HttpServer, AnswersMalformedRequestsWithShortJsonErrorsAndKeepsServing)
{
    TestServer server;
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"not http", "HELLO THERE\r\n\r\n", 400},
        {"bad header line", "GET /time HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400},
        {"bad content length", "POST /logging HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400},
        {"body over 64 KiB",
         "POST /user/X/sso HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n" + std::string(70000, 'a'), 413},
        {"header over 16 KiB", "GET /time HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = HttpClient::Raw(server.Port(), c.bytes);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.contentType, "application/json");
        EXPECT_TRUE(answer.Json().contains("error")) << answer.body;
    }
    EXPECT_EQ(server.Client().Get("/healthz").status, 200);
}

// Reads until the server closes the connection; false when it stays open for 5 s.
bool ServerCloses(int fd)
{
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[256];
    for (;;) {
        auto n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno == ECONNRESET;
    }
}

int Connect(std::uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

TEST(HttpServer, ClosesSlowAndIdleConnections)
{
    TestServer server({"--request-timeout", "0.2", "--idle-timeout", "0.3"});
    int slow = Connect(server.Port());
    std::string partial = "GET /time HTTP/1.1\r\nHost: x\r\n";
    send(slow, partial.data(), partial.size(), 0);
    EXPECT_TRUE(ServerCloses(slow)) << "a request that never completes";
    close(slow);

    int idle = Connect(server.Port());
    std::string request = "GET /time HTTP/1.1\r\nHost: x\r\n\r\n";
    send(idle, request.data(), request.size(), 0);
    EXPECT_TRUE(ServerCloses(idle)) << "a kept-alive connection with no next request";
    close(idle);
    EXPECT_EQ(server.Client().Get("/healthz").status, 200);
}

TEST(HttpServer, RefusesUnknownTargetsAndWrongMethods)
{
    TestServer server;
    auto client = server.Client();
    struct Case {
        const char* method;
        const char* target;
        int status;
    };
    const Case cases[] = {
        {"GET", "/nothing/here", 404}, {"GET", "/user", 404},    {"POST", "/time", 405},
        {"DELETE", "/time", 405},      {"GET", "/logging", 405}, {"GET", "/pubsub/abc", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        auto answer = client.Request(c.method, c.target, "", "");
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.Json().contains("error")) << answer.body;
    }
}

TEST(HttpServer, ServesTimeHealthAndMetrics)
{
    TestServer server;
    auto client = server.Client();
    auto time = client.Get("/time");
    EXPECT_EQ(time.status, 200);
    ASSERT_FALSE(time.body.empty());
    EXPECT_EQ(time.body.find_first_not_of("0123456789"), std::string::npos) << time.body;
    EXPECT_GT(std::stoll(time.body), 1'600'000'000'000'000'000LL);

    EXPECT_EQ(client.Get("/healthz").Json()["status"], "ok");
    client.Get("/nowhere");
    auto metrics = client.Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    for (const char* name : {"quadlo_requests_total ", "quadlo_requests_refused_total 1", "quadlo_open_sockets 0",
                             "quadlo_matches_running 0", "quadlo_request_errors_total 0"})
        EXPECT_NE(metrics.body.find(name), std::string::npos) << name << "\n" << metrics.body;
}

TEST(HttpServer, TimeFollowsTheClockOffset)
{
    TestServer server({"--wall-clock", "--clock-offset-ms", "3600000"});
    auto before =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    auto served = std::stoll(server.Client().Get("/time").body);
    auto ahead = served - before.count();
    EXPECT_GT(ahead, 3'590'000'000'000LL);
    EXPECT_LT(ahead, 3'610'000'000'000LL);
}

TEST(HttpServer, PushSocketAnswersPingsAndCountsAsOpen)
{
    TestServer server;
    auto player = Register(server);
    PushSocket socket(server.Port(), player.secret);
    EXPECT_TRUE(socket.Ping());
    EXPECT_TRUE(socket.Ping());
    EXPECT_NE(server.Client().Get("/metrics").body.find("quadlo_open_sockets 1"), std::string::npos);
}

TEST(HttpServer, RefusesPushSocketsOfUnknownSecrets)
{
    TestServer server;
    auto player = Register(server);
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), "not-a-secret"), 401);
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), player.token), 401);
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), player.secret), 101);
}

TEST(HttpServer, StopsCleanlyOnSigterm)
{
    TestServer server;
    auto player = Register(server);
    PushSocket socket(server.Port(), player.secret);
    ASSERT_TRUE(socket.Ping());
    EXPECT_EQ(server.Terminate(), 0);
    EXPECT_NE(server.Log().find("\"event\":\"stopped\""), std::string::npos) << server.Log();
    EXPECT_FALSE(socket.Next(std::chrono::seconds(5)).has_value());
    EXPECT_TRUE(socket.Closed());
}

TEST(HttpServer, LogsNeverShowSecretsOrTokens)
{
    TestServer server({"--log-level", "debug"});
    auto player = Register(server);
    auto client = server.Client();
    EXPECT_EQ(client.Get("/user/" + player.id + "/" + player.secret + "/login?v=203").status, 200);
    EXPECT_EQ(client.Get("/user/" + player.id + "/token/" + player.token + "/validate").status, 200);
    {
        PushSocket socket(server.Port(), player.secret);
    }
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), "wrong-secret-123"), 401);
    server.Terminate();
    auto log = server.Log();
    EXPECT_NE(log.find("\"event\":\"request\""), std::string::npos);
    EXPECT_EQ(log.find(player.secret), std::string::npos);
    EXPECT_EQ(log.find(player.token), std::string::npos);
    EXPECT_EQ(log.find("wrong-secret-123"), std::string::npos);
}

} // namespace
} // namespace quadlo::server::testing
