#include "tests/server/support/Cluster.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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
    if (std::find(args.begin(), args.end(), "--wall-clock") != args.end())
        return;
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

std::uint16_t Cluster::StartProxy()
{
    _proxyFolder = std::make_unique<TempFolder>();
    auto port = FreeLoopbackPort();
    _statsPort = FreeLoopbackPort();
    auto config = _proxyFolder->path + "/haproxy.cfg";
    {
        std::ofstream out(config);
        out << "defaults\n  mode http\n  option forwardfor\n  timeout connect 5s\n  timeout client 60s\n"
               "  timeout server 60s\n  timeout tunnel 1h\n"
               "frontend players\n  bind 127.0.0.1:"
            << port << "\n  default_backend nodes\n"
            << "backend nodes\n  balance roundrobin\n  option httpchk GET /healthz\n  http-check expect status 200\n";
        for (std::size_t i = 0; i < _nodes.size(); ++i)
            out << "  server node" << i << " 127.0.0.1:" << _nodes[i]->Port()
                << " source 127.0.0.2 check inter 200ms fall 1 rise 1\n";
        out << "listen stats\n  bind 127.0.0.1:" << _statsPort << "\n  stats enable\n  stats uri /stats\n";
    }
    _proxy = std::make_unique<quadlo::testing::ChildProcess>(
        std::vector<std::string>{"/usr/sbin/haproxy", "-db", "-f", config});
    // Ready once every node passed a health check: then /healthz answers through it each time.
    for (int i = 0; i < 200; ++i) {
        int healthy = 0;
        try {
            HttpClient client(port);
            for (std::size_t k = 0; k < _nodes.size(); ++k)
                healthy += client.Get("/healthz").status == 200;
        } catch (const std::exception&) {
            // Not listening yet.
        }
        if (healthy == static_cast<int>(_nodes.size()))
            return port;
        if (_proxy->Poll())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("haproxy did not start: " + _proxy->Text(quadlo::testing::ChildProcess::Stream::Err));
}

std::string Cluster::ProxyStatus(int index)
{
    // CSV: a header line "# pxname,svname,...,status,..." then one line per proxy and server.
    auto csv = HttpClient(_statsPort).Get("/stats;csv").body;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line.starts_with("# ") ? line.substr(2) : line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        rows.push_back(std::move(cells));
    }
    if (rows.empty())
        return "";
    auto status = std::find(rows[0].begin(), rows[0].end(), "status") - rows[0].begin();
    auto name = "node" + std::to_string(index);
    for (const auto& row : rows)
        if (row.size() > static_cast<std::size_t>(status) && row[0] == "nodes" && row[1] == name)
            return row[static_cast<std::size_t>(status)];
    return "";
}

bool Cluster::AwaitProxyStatus(int index, const std::string& status, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ProxyStatus(index) != status) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace quadlo::server::testing
