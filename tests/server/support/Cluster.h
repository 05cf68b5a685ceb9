#pragma once
// Several quadlo-server nodes on one PostgreSQL database (a fresh one in the shared PostgreSQL)
// and one Redis of their own, each with a manual clock (unless `args` says "--wall-clock"); the
// clocks are brought level at start and moved together.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/support/RedisServer.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/ChildProcess.h"

namespace quadlo::server::testing {

class Cluster {
public:
    explicit Cluster(int nodes, std::vector<std::string> args = {});

    TestServer& Node(int index) { return *_nodes.at(static_cast<std::size_t>(index)); }
    const std::string& Db() const { return _db; }
    // Moves the manual clock of every running node by `step`.
    void Advance(std::chrono::milliseconds step);
    // Redis goes away: the nodes lose what they share through it.
    void StopRedis() { _redis.Stop(); }
    // SIGKILL: the node ends at once, without closing its sockets.
    void Kill(int index);
    // Starts HAProxy in front of the nodes (round robin, health checks on /healthz, connecting to
    // them from 127.0.0.2 with X-Forwarded-For; start the nodes with --trusted-proxy 127.0.0.2);
    // the port players connect to.
    std::uint16_t StartProxy();
    // HAProxy's view of a node from its health checks: "UP", "DOWN", ... (its stats page).
    std::string ProxyStatus(int index);
    // Waits until HAProxy's health checks hold the node `index` for `status`; false if they do not in time.
    bool AwaitProxyStatus(int index, const std::string& status,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    RedisServer _redis;
    std::string _db;
    std::vector<std::unique_ptr<TestServer>> _nodes;
    std::uint16_t _statsPort = 0;
    std::unique_ptr<TempFolder> _proxyFolder;
    std::unique_ptr<quadlo::testing::ChildProcess> _proxy;
};

} // namespace quadlo::server::testing
