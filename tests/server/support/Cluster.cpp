#include "tests/server/support/Cluster.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "tests/server/support/PostgresServer.h"

namespace quadlo::server::testing {

Cluster::Cluster(int nodes, std::vector<std::string> args)
{
    static std::atomic<int> clusters{0};
    _db = PostgresServer::Shared().Database("quadlo-cluster-" + std::to_string(getpid()) + "-" +
                                            std::to_string(clusters++));
    for (int i = 0; i < nodes; ++i) {
        auto nodeArgs = args;
        nodeArgs.insert(nodeArgs.end(), {"--redis", _redis.Url(), "--node", "node" + std::to_string(i)});
        _nodes.push_back(std::make_unique<TestServer>(nodeArgs, "", _db));
    }
    // Each manual clock stands at its node's start: bring the earlier ones up to the latest.
    std::vector<std::int64_t> now;
    for (auto& node : _nodes)
        now.push_back(node->Now());
    auto latest = *std::max_element(now.begin(), now.end());
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (auto behind = latest - now[i]; behind > 0)
            _nodes[i]->Advance(std::chrono::milliseconds((behind + 999'999) / 1'000'000));
}

void Cluster::Advance(std::chrono::milliseconds step)
{
    for (auto& node : _nodes)
        if (node->Running())
            node->Advance(step);
}

void Cluster::Kill(int index)
{
    Node(index).Kill();
}

} // namespace quadlo::server::testing
