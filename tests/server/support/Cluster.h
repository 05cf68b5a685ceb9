#pragma once
// Several quadlo-server nodes on one PostgreSQL database (a fresh one in the shared PostgreSQL)
// and one Redis of their own, each with a manual clock; the clocks are brought level at start and
// moved together.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/support/RedisServer.h"
#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {

class Cluster {
public:
    explicit Cluster(int nodes, std::vector<std::string> args = {});

    TestServer& Node(int index) { return *_nodes.at(static_cast<std::size_t>(index)); }
    const std::string& Db() const { return _db; }
    // Moves the clock of every running node by `step`.
    void Advance(std::chrono::milliseconds step);
    // SIGKILL: the node ends at once, without closing its sockets.
    void Kill(int index);

private:
    RedisServer _redis;
    std::string _db;
    std::vector<std::unique_ptr<TestServer>> _nodes;
};

} // namespace quadlo::server::testing
