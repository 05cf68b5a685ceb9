/*
 * Runs the real server as a separate process and checks it from outside, over HTTP, push sockets,
 * raw TCP, its log and its exit status. Most tests start a TestServer with the flags that matter
 * to them and talk to it through its port. Raw sockets are used where a test needs half a request,
 * a chosen source address or many connections held open. Where the server reacts to a closed
 * connection in its own time, the tests retry instead of expecting the effect at once.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/Wire.h"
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
    // The sizes lie just past the limits: 70000 is above 65536 and 20000 is above 16384. The cases
    // share one server, so a request that brought it down would also fail the cases after it and
    // the health check at the end.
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
    // The timeout applies to each recv, so a server that keeps sending restarts the 5 s.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[256];
    for (;;) {
        // Bytes that arrive are dropped, which lets a caller wait for the close without reading
        // the answer first. A reset counts as closed too; a timeout gives another errno and so
        // false.
        auto n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno == ECONNRESET;
    }
}

// The caller owns the returned descriptor and has to close it.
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
    // The blank line that ends the headers is left out, so the server keeps waiting for the rest
    // until the 0.2 s request timeout.
    std::string partial = "GET /time HTTP/1.1\r\nHost: x\r\n";
    send(slow, partial.data(), partial.size(), 0);
    EXPECT_TRUE(ServerCloses(slow)) << "a request that never completes";
    close(slow);

    int idle = Connect(server.Port());
    // This request is complete and gets its answer; what closes the connection is the 0.3 s idle
    // timeout that follows.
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
    // An unknown path gives 404, while a known path with the wrong method gives 405. /logging is
    // refused for GET here but is posted to in the malformed-request test.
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
    // An empty body has to stop the test here, because stoll throws when there is nothing to
    // convert.
    ASSERT_FALSE(time.body.empty());
    EXPECT_EQ(time.body.find_first_not_of("0123456789"), std::string::npos) << time.body;
    EXPECT_GT(std::stoll(time.body), 1'600'000'000'000'000'000LL);

    EXPECT_EQ(client.Get("/healthz").Json()["status"], "ok");
    // This is the one refused request that the metrics below must count, so it has to come before
    // they are fetched.
    client.Get("/nowhere");
    auto metrics = client.Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    for (const char* name :
         {"quadlo_requests_total ", "quadlo_requests_refused_total 1", "quadlo_open_sockets 0",
          "quadlo_matches_running 0", "quadlo_request_errors_total 0", "quadlo_connections_open 1",
          "quadlo_accept_errors_total 0", "quadlo_network_errors_total 0", "quadlo_connections_over_cap_total 0"})
        EXPECT_NE(metrics.body.find(name), std::string::npos) << name << "\n" << metrics.body;
}

TEST(HttpServer, TimeFollowsTheClockOffset)
{
    TestServer server({"--wall-clock", "--clock-offset-ms", "3600000"});
    // The local time is taken before the request, so the measured lead also contains the time the
    // request took. The offset of 3,600,000 ms is 3600 s, and the bounds allow 10 s either way.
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

TEST(HttpServer, PushSocketDropsWhatClientsSendAndClosesOneThatSendsTooMuch)
{
    TestServer server;
    auto player = Register(server);
    auto other = Register(server);
    PushSocket socket(server.Port(), player.secret);
    // Messages of 5 and 4000 bytes are dropped without harm while 5000 bytes end the connection,
    // so the limit lies between the last two. The ping proves that the connection outlived the
    // first two.
    ASSERT_TRUE(socket.Send("hello"));
    ASSERT_TRUE(socket.Send(std::string(4000, 'x')));
    EXPECT_TRUE(socket.Ping()) << "still answered after the messages";
    // The other user's request causes the push, which shows that dropping incoming messages leaves
    // the outgoing direction working.
    ASSERT_EQ(other.Get(wire::path::FriendsAdd(other.id, player.id)).status, 200);
    EXPECT_EQ(socket.NextType(), static_cast<int>(wire::PubSubEventType::FriendsAddRemove)) << "pushes still arrive";

    ASSERT_TRUE(socket.Send(std::string(5000, 'x')));
    EXPECT_FALSE(socket.Next().has_value());
    EXPECT_TRUE(socket.Closed());
    EXPECT_EQ(socket.CloseCode(), 1009) << "too big";
    EXPECT_NE(server.Client().Get("/metrics").body.find("quadlo_open_sockets 0"), std::string::npos);
}

TEST(HttpServer, RefusesPushSocketsOfUnknownSecrets)
{
    TestServer server;
    auto player = Register(server);
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), "not-a-secret"), 401);
    // A token is a valid credential elsewhere, but it must not open a push socket; that takes the
    // secret.
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), player.token), 401);
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), player.secret), 101);
}

TEST(HttpServer, StopsCleanlyOnSigterm)
{
    TestServer server;
    auto player = Register(server);
    PushSocket socket(server.Port(), player.secret);
    // The answered ping makes sure the socket is established before the signal, so the shutdown
    // has an open connection to close.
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
    // Both credentials travel in the request path, which is where a log of requests could pick
    // them up.
    EXPECT_EQ(client.Get("/user/" + player.id + "/" + player.secret + "/login?v=203").status, 200);
    EXPECT_EQ(client.Get("/user/" + player.id + "/token/" + player.token + "/validate").status, 200);
    {
        PushSocket socket(server.Port(), player.secret);
    }
    EXPECT_EQ(PushSocket::UpgradeStatus(server.Port(), "wrong-secret-123"), 401);
    // The log is read after the server has ended, so lines written during shutdown are searched as
    // well.
    server.Terminate();
    auto log = server.Log();
    // Without this check an empty log would pass the searches below.
    EXPECT_NE(log.find("\"event\":\"request\""), std::string::npos);
    EXPECT_EQ(log.find(player.secret), std::string::npos);
    EXPECT_EQ(log.find(player.token), std::string::npos);
    EXPECT_EQ(log.find("wrong-secret-123"), std::string::npos);
}

// A connected TCP socket from the loopback address `from`, or -1; reads wait at most 5 s.
int ConnectFrom(std::uint16_t port, const char* from = "127.0.0.1")
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The local port stays zero, so the system picks a free one and only the address is fixed.
    // Binding to it decides which peer address the server sees, and that is what the cap per peer
    // counts by.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// Sends a GET of /time on `fd`; the status of the answer, 0 when none came.
int TimeStatus(int fd)
{
    std::string request = "GET /time HTTP/1.1\r\nHost: x\r\n\r\n";
    // MSG_NOSIGNAL keeps a connection the server has already closed from killing the test process
    // with SIGPIPE.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[1024];
    auto n = recv(fd, buffer, sizeof buffer, 0);
    // "HTTP/1.1 " is nine characters long, so the three status digits start at offset 9. A shorter
    // answer, a timeout or an error gives 0.
    return n > 12 ? std::stoi(std::string(buffer + 9, 3)) : 0;
}

// The first field `key` of a log line of `event` in `log`, or -1.
std::int64_t LogField(const std::string& log, const std::string& event, const std::string& key)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a line that is not valid JSON yields a discarded value,
        // which is_object() rejects. That also covers a last line that has arrived only in part.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object() && json.value("event", "") == event && json.contains(key))
            return json[key].get<std::int64_t>();
    }
    return -1;
}

TEST(HttpServer, ConnectionsBeyondTheCapsAreAnsweredAndClosedAndTheServerKeepsServing)
{
    TestServer server({"--max-connections", "4", "--max-connections-per-peer", "3"});
    std::vector<int> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(ConnectFrom(server.Port()));
    // An answer on each of the three shows that the server has taken them in before the fourth
    // arrives.
    for (int fd : held)
        ASSERT_EQ(TimeStatus(fd), 200);
    int extra = ConnectFrom(server.Port());
    EXPECT_EQ(TimeStatus(extra), 503) << "a fourth connection of the same address";
    close(extra);
    int other = ConnectFrom(server.Port(), "127.0.0.2");
    EXPECT_EQ(TimeStatus(other), 200) << "another address still has room";
    int fifth = ConnectFrom(server.Port(), "127.0.0.3");
    EXPECT_EQ(TimeStatus(fifth), 503) << "five in all";
    close(fifth);
    for (int fd : held)
        close(fd);
    close(other);
    // Once the server has seen them close, there is room again.
    int status = 0;
    // The server notices the closed connections in its own time, so this tries up to 100 times, 50
    // ms apart, which allows about 5 s.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        int fd = ConnectFrom(server.Port());
        status = TimeStatus(fd);
        close(fd);
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
    auto metrics = server.Client().Get("/metrics").body;
    // The leading newline makes the name match only at the start of a line. The search text is 35
    // characters long, so the number begins 35 past the match.
    auto counted = metrics.find("\nquadlo_connections_over_cap_total ");
    ASSERT_NE(counted, std::string::npos) << metrics;
    // Two, and any of the attempts above made before the server saw the others close.
    EXPECT_GE(std::stoi(metrics.substr(counted + 35)), 2) << metrics;
}

// The server started under a descriptor limit of `limit` (soft and hard); its pid and port.
std::pair<pid_t, std::uint16_t> StartWithDescriptors(const std::string& folder, rlim_t limit, std::string& log)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {-1, 0};
    // The path is built before the fork, so the child has no string to allocate between fork and
    // exec.
    auto db = folder + "/q.db";
    pid_t pid = fork();
    if (pid == 0) {
        // With the hard limit lowered too, the server cannot raise its soft limit again. Since
        // this happens in the child, the test process keeps its own limits.
        rlimit low{limit, limit};
        setrlimit(RLIMIT_NOFILE, &low);
        // Standard error becomes the pipe, through which the parent reads the log.
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(QUADLO_SERVER_BIN, QUADLO_SERVER_BIN, "--port", "0", "--db", db.c_str(), nullptr);
        // Reached only when execl fails. _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end, read would not report the end of the pipe if the child
    // died, and the loop below would hang.
    close(pipeFds[1]);
    std::uint16_t port = 0;
    char buffer[4096];
    while (port == 0) {
        auto n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        log.append(buffer, static_cast<std::size_t>(n));
        // Port 0 lets the system choose, so the real port is known only from the log. The whole
        // text so far is searched each time, because a line may be split between two reads.
        if (auto found = LogField(log, "listening", "port"); found > 0)
            port = static_cast<std::uint16_t>(found);
    }
    close(pipeFds[0]);
    // The caller has to stop the process and wait for it. `log` holds just what had arrived when
    // the port became known, and the port is 0 if the output ended first.
    return {pid, port};
}

TEST(HttpServer, ConnectionsBeyondTheDescriptorLimitAreAnsweredInsteadOfStoppingTheService)
{
    TempFolder folder;
    std::string log;
    auto [pid, port] = StartWithDescriptors(folder.path, 100, log);
    ASSERT_GT(pid, 0);
    ASSERT_NE(port, 0) << log;
    EXPECT_EQ(LogField(log, "descriptors", "limit"), 100) << log;
    // Twice as many connections as descriptors: each is answered, at worst with 503.
    std::vector<int> held;
    int answered = 0;
    for (int i = 0; i < 200; ++i) {
        int fd = ConnectFrom(port);
        if (fd < 0)
            continue;
        held.push_back(fd);
        // A refusal counts as an answer as well: what matters is that no accepted connection is
        // left in silence.
        answered += TimeStatus(fd) != 0;
    }
    EXPECT_EQ(answered, static_cast<int>(held.size()));
    for (int fd : held)
        close(fd);
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        int fd = ConnectFrom(port);
        status = TimeStatus(fd);
        close(fd);
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
    kill(pid, SIGTERM);
    int exitStatus = 0;
    // Waiting reaps the child and gives its status. A server killed by a signal fails the check
    // below, because WIFEXITED is then false.
    waitpid(pid, &exitStatus, 0);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
}

TEST(HttpServer, RaisesItsDescriptorLimitToTheHardOne)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    auto lowered = limit;
    // Only the soft limit is lowered, so it can be put back without privileges, and the server has
    // something to raise.
    lowered.rlim_cur = std::min<rlim_t>(limit.rlim_max, 256);
    setrlimit(RLIMIT_NOFILE, &lowered);
    TestServer server; // inherits the lowered soft limit
    // The limit is restored as soon as the server is running, so the tests that follow in this
    // process are not affected.
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(LogField(server.Log(), "descriptors", "before"), static_cast<std::int64_t>(lowered.rlim_cur));
    // With an unlimited hard limit there is no definite number to compare with.
    if (limit.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(LogField(server.Log(), "descriptors", "limit"), static_cast<std::int64_t>(limit.rlim_max));
    }
}

TEST(HttpServer, AUserHoldsAFewPushSocketsAndANewOneClosesTheOldest)
{
    TestServer server({"--sockets-per-user", "2"});
    auto player = Register(server);
    PushSocket oldest(server.Port(), player.secret);
    // The ping settles that this socket is registered first, so it is the one to go when the third
    // goes over the cap of 2.
    ASSERT_TRUE(oldest.Ping());
    PushSocket middle(server.Port(), player.secret);
    PushSocket newest(server.Port(), player.secret);
    ASSERT_TRUE(newest.Ping());
    EXPECT_FALSE(oldest.Next(std::chrono::seconds(5)));
    EXPECT_TRUE(oldest.Closed());
    EXPECT_TRUE(middle.Ping());
    EXPECT_NE(server.Client().Get("/metrics").body.find("quadlo_open_sockets 2"), std::string::npos);
    // Notices reach the sockets still open.
    auto friendly = Register(server);
    ASSERT_EQ(friendly.Get(wire::path::FriendsAdd(friendly.id, player.id)).status, 200);
    EXPECT_GE(middle.NextType(), 0);
    EXPECT_GE(newest.NextType(), 0);
}

TEST(HttpServer, HealthAndMetricsAnswerOnlyGetAndMoveToTheOperatorAddressWhenAsked)
{
    {
        TestServer server;
        auto client = server.Client();
        for (const char* target : {"/healthz", "/metrics"}) {
            SCOPED_TRACE(target);
            EXPECT_EQ(client.Request("POST", target, "", "").status, 405);
            EXPECT_EQ(client.Request("DELETE", target, "", "").status, 405);
            EXPECT_EQ(client.Get(target).status, 200);
        }
    }
    TestServer server({"--ops-address", "127.0.0.1", "--ops-port", "0"});
    // Port 0 lets the system choose the operators' port as well, so it is read back from the log.
    auto opsPort = LogField(server.Log(), "operator-listening", "port");
    ASSERT_GT(opsPort, 0) << server.Log();
    HttpClient ops(static_cast<std::uint16_t>(opsPort));
    auto client = server.Client();
    for (const char* target : {"/healthz", "/metrics"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(client.Get(target).status, 404) << "not on the players' port";
        EXPECT_EQ(ops.Get(target).status, 200);
        EXPECT_EQ(ops.Request("POST", target, "", "").status, 405);
    }
    EXPECT_EQ(ops.Get("/time").status, 404) << "only the operators' routes";
    EXPECT_EQ(client.Get("/time").status, 200);
}

} // namespace
} // namespace quadlo::server::testing
