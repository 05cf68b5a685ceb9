/*
 * Checks how the server limits requests: registrations are counted per client address, and a
 * user's own routes per user. Each test starts its own TestServer and talks to it over real
 * connections. The first two tests send raw requests from chosen loopback addresses, so that one
 * machine can play several clients, and read the status out of the answer text. The other two use
 * the players of the test support, one to show what the registration limit is worth in gold, the
 * other to flood the server as a single user.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/Wire.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

// One request on a new connection from the loopback address `from` (any of 127.0.0.0/8); the
// whole answer as text, headers included.
std::string From(const std::string& from, std::uint16_t port, const std::string& target,
                 const std::string& headers = "")
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    std::string answer;
    // Binding before connecting fixes the source address the server sees; the local port stays
    // zero, so the system picks a free one. If either call fails the answer stays empty, which
    // StatusOf turns into 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
        // `headers` has to hold complete lines, each with its own line end. The closing header
        // asks the server to end the connection, and that end is what stops the read loop below.
        auto request = "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n";
        send(fd, request.data(), request.size(), 0);
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

int StatusOf(const std::string& answer)
{
    // In "HTTP/1.1 429 ..." the version and the space take characters 0 to 8, so the code is the
    // three from 9 on. Anything of 12 characters or fewer gives 0, which matches no expected
    // status.
    return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Behind a load balancer every connection comes from its address: the address it appends to
// X-Forwarded-For names the client instead, and only its own entry counts.
TEST(RateLimiter, OnlyTheTrustedProxyNamesTheClientWhoseLimitApplies)
{
    // With a burst of one, a 200 below means a bucket not used before and a 429 one that already
    // was.
    TestServer server({"--register-burst", "1", "--trusted-proxy", "127.0.0.2"});
    auto port = server.Port();
    auto target = wire::path::Register(203);
    auto via = [&](const std::string& from, const std::string& forwarded) {
        return StatusOf(From(from, port, target, "X-Forwarded-For: " + forwarded + "\r\n"));
    };
    EXPECT_EQ(via("127.0.0.2", "10.0.0.1"), 200);
    EXPECT_EQ(via("127.0.0.2", "10.0.0.1"), 429) << "the same client through the proxy";
    EXPECT_EQ(via("127.0.0.2", "10.0.0.2"), 200) << "another client through the proxy";
    EXPECT_EQ(via("127.0.0.2", "10.0.0.9, 10.0.0.3"), 200);
    EXPECT_EQ(via("127.0.0.2", "10.0.0.8, 10.0.0.3"), 429) << "an entry the client wrote itself names nobody";
    EXPECT_EQ(via("127.0.0.2", "not-an-address"), 200) << "the proxy's own address then";
    EXPECT_EQ(via("127.0.0.2", "10.0.0.4"), 200);
    EXPECT_EQ(via("127.0.0.1", "10.0.0.5"), 200);
    EXPECT_EQ(via("127.0.0.1", "10.0.0.6"), 429) << "a client that is not the proxy cannot name another address";
}

TEST(RateLimiter, RegistrationsOfOneAddressStopAfterABurstOfTen)
{
    TestServer server;
    auto port = server.Port();
    auto target = wire::path::Register(203);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(StatusOf(From("127.0.0.1", port, target)), 200) << "registration " << i + 1;
    auto refused = From("127.0.0.1", port, target);
    EXPECT_EQ(StatusOf(refused), 429) << refused;
    auto retry = refused.find("Retry-After: ");
    // Without this stop, npos + 13 would wrap round to 12 and a number would be read from the
    // wrong place. 13 is the length of "Retry-After: ".
    ASSERT_NE(retry, std::string::npos) << refused;
    // A few an hour: the next one is many minutes away.
    EXPECT_GT(std::stoi(refused.substr(retry + 13)), 600) << refused;
    EXPECT_EQ(StatusOf(From("127.0.0.2", port, target)), 200) << "another address has its own bucket";
}

// The throwaway-account scheme: each new account stakes its gold against the main account and
// loses it after one move each. Ten accounts are all one address gets.
TEST(RateLimiter, TheRegistrationLimitStopsMintingGoldWithThrowawayAccounts)
{
    TestServer server;
    auto main = Register(server, "Main");
    int minted = 0;
    // Twenty rounds are more than the limit allows, so it is a refusal that has to end the loop.
    for (int i = 0; i < 20; ++i) {
        std::optional<Player> throwaway;
        try {
            throwaway = Register(server);
        } catch (const std::runtime_error&) {
            break;
        }
        PairOnStage(server, main, *throwaway);
        server.Advance(std::chrono::seconds(6));
        ASSERT_EQ(main.User("/game/move?v=0").status, 200);
        ASSERT_EQ(throwaway->User("/game/move?v=1").status, 200);
        // The throwaway account leaves first and so loses; the main account takes the stake.
        ASSERT_EQ(throwaway->User("/game/leave").status, 200);
        ASSERT_EQ(main.User("/game/leave").status, 200);
        ++minted;
    }
    EXPECT_EQ(server.Client().Get(wire::path::Register(203)).status, 429);
    EXPECT_EQ(minted, 9) << "the main account took the first registration";
    // Ten registrations less the main account's own leave nine games, each worth 50 on top of the
    // first 1000: 1450.
    EXPECT_EQ(main.Gold(), 1000 + 9 * 50);
}

TEST(RateLimiter, AUsersFloodIsRefusedWithoutTouchingOtherUsersOrTheLoginSteps)
{
    TestServer server({"--user-burst", "20", "--user-per-second", "1"});
    auto flooder = Register(server);
    auto other = Register(server);
    std::vector<int> statuses;
    for (int i = 0; i < 40; ++i)
        statuses.push_back(flooder.Get(wire::path::Focus(flooder.id, i % 2)).status);
    auto served = std::count(statuses.begin(), statuses.end(), 200);
    // Real time passes during the loop, so a few refilled tokens may add to the 20 of the burst;
    // five are allowed for.
    EXPECT_GE(served, 20);
    EXPECT_LE(served, 25) << "a token a second after the burst";
    // The two counts must add up to 40, so a status other than 200 or 429 fails here.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 40 - served);
    EXPECT_EQ(flooder.User("/profile").status, 429) << "every route of the user shares the limit";

    EXPECT_EQ(other.User("/profile").status, 200);
    // The login steps and the time are never limited: a refused one would restart the client.
    auto client = server.Client();
    // Both steps carry the flooder's own id while its bucket is used up, so a 200 shows that they
    // do not draw on it.
    EXPECT_EQ(client.Get(wire::path::Validate(flooder.id, flooder.token)).status, 200);
    EXPECT_EQ(client.Get(wire::path::Login(flooder.id, flooder.secret, 203)).status, 200);
    EXPECT_EQ(client.Get("/time").status, 200);
}

} // namespace
} // namespace quadlo::server::testing
