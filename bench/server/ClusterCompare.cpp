// A cluster of nodes on PostgreSQL and Redis behind HAProxy (scripts/cluster) side by side with one
// node of the same kind, and with one node on SQLite as the reference, on the same machine and
// load in one run: the authenticated profile GET (closed loop, bench/server/RestLoad.h) and moves
// sent at a fixed rate with their MoveMade pushes timed (open loop, bench/server/MoveLoad.h). The
// clusters are reached through HAProxy, which spreads requests round robin and push sockets over
// the nodes, so most pushes cross nodes through Redis; the SQLite node is reached directly. Each
// round measures every setup once, alternating, and the medians of the rounds are printed.
//
// Usage: quadlo_server_cluster [GET seconds=3] [GET clients=16] [rounds=3] [matches=1000]
//                              [moves a second=2000] [nodes=3]
// QUADLO_SERVER_CPUS (default 3-5): the cores of every server-side process (nodes, PostgreSQL,
// Redis, HAProxy). QUADLO_NODE_CPUS ("3,4,5"): node i gets the i-th core of the list to itself
// instead (a single node the first), the other processes staying on QUADLO_SERVER_CPUS.
// QUADLO_CLIENT_CPUS (default 6-14): the load generator. QUADLO_SERVER_THREADS (default 2): each
// node's network threads. QUADLO_SERVER_BIN: another build of quadlo-server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "bench/server/MoveLoad.h"
#include "bench/server/RestLoad.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace quadlo::bench;
namespace wire = quadlo::wire;
using quadlo::server::testing::HttpClient;
using quadlo::testing::ChildProcess;

// CPU seconds of the cluster's processes while the moves ran.
struct CpuShare {
    double nodes = 0;
    double relays = 0; // the nodes' Redis readers (threads "quadlo-relay"), included in nodes
    double postgres = 0;
    double redis = 0;
    double haproxy = 0;
};

struct Run {
    Figures gets;
    MoveFigures moves;
    CpuShare cpu;
};

struct Setup {
    std::string name;
    int nodes = 1; // 0: one node on SQLite, reached directly
};

// utime + stime of a process or thread (its /proc/.../stat), in seconds.
double CpuSeconds(const std::string& stat)
{
    std::ifstream file(stat);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; rest >> field && i <= 15; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string Comm(const std::string& folder)
{
    std::ifstream file(folder + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

pid_t PidIn(const std::string& file)
{
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// The processes of a cluster started by scripts/cluster in `folder`, for their CPU time.
class ClusterCpu {
public:
    ClusterCpu(const std::string& folder, int nodes)
    {
        for (int i = 1; i <= nodes; ++i)
            _nodes.push_back(PidIn(folder + "/node" + std::to_string(i) + ".pid"));
        _redis = PidIn(folder + "/redis.pid");
        _haproxy = PidIn(folder + "/haproxy.pid");
        _postmaster = PidIn(folder + "/pg/data/postmaster.pid");
    }

    CpuShare Now() const
    {
        CpuShare share;
        for (auto pid : _nodes) {
            auto base = "/proc/" + std::to_string(pid);
            share.nodes += CpuSeconds(base + "/stat");
            for (const auto& task : std::filesystem::directory_iterator(base + "/task"))
                if (Comm(task.path().string()) == "quadlo-relay")
                    share.relays += CpuSeconds(task.path().string() + "/stat");
        }
        share.redis = CpuSeconds("/proc/" + std::to_string(_redis) + "/stat");
        share.haproxy = CpuSeconds("/proc/" + std::to_string(_haproxy) + "/stat");
        // The postmaster and its backends (one per node connection).
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            auto name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream file(entry.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            auto close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(text.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (std::stoi(name) == _postmaster || parent == _postmaster)
                share.postgres += CpuSeconds((entry.path() / "stat").string());
        }
        return share;
    }

private:
    std::vector<pid_t> _nodes;
    pid_t _redis = 0;
    pid_t _haproxy = 0;
    pid_t _postmaster = 0;
};

CpuShare operator-(const CpuShare& a, const CpuShare& b)
{
    return {a.nodes - b.nodes, a.relays - b.relays, a.postgres - b.postgres, a.redis - b.redis, a.haproxy - b.haproxy};
}

bool PortFree(std::uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return free;
}

// A base port whose nodes' ports (base+1..), Redis's (base+100) and statistics' (base+101) are free,
// below the kernel's ephemeral range.
std::uint16_t ClusterPort(int nodes)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto base = static_cast<std::uint16_t>(20000 + (getpid() * 7 + attempt * 211) % 12000);
        bool free = PortFree(base + 100) && PortFree(base + 101);
        for (int i = 0; i <= nodes && free; ++i)
            free = PortFree(static_cast<std::uint16_t>(base + i));
        if (free)
            return base;
    }
    throw std::runtime_error("no free ports for a cluster");
}

std::string Script(const std::vector<std::string>& args, const std::string& cpus)
{
    std::vector<std::string> argv = {"/usr/bin/taskset", "-c", cpus, QUADLO_CLUSTER_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess script(argv);
    auto status = script.Wait(std::chrono::seconds(180));
    if (status != 0)
        throw std::runtime_error("scripts/cluster " + args.front() + " failed: " +
                                 script.Text(ChildProcess::Stream::Out) + script.Text(ChildProcess::Stream::Err));
    return script.Text(ChildProcess::Stream::Out);
}

// The players of a run: a profile GET load on one of them, then the open-loop moves (with the
// CPU time `cpu` reads, if any, taken over the moves alone).
Run Measure(std::uint16_t port, double seconds, int clients, const MoveLoad& load,
            const std::function<CpuShare()>& cpu = {})
{
    HttpClient http(port);
    auto made = http.Get(wire::path::Register(203)).Json();
    std::string id = made["uniqueUserId"];
    std::string token = made["session"]["token"];
    Run run;
    run.gets = LoadGets(port, wire::path::GetProfile(id), token, clients, seconds);
    CpuShare before;
    auto timed = load;
    if (cpu) {
        timed.started = [&] { before = cpu(); };
        timed.finished = [&] { run.cpu = cpu() - before; };
    }
    run.moves = OpenLoopMoves(port, timed);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::stod(argv[1]) : 3;
    int clients = argc > 2 ? std::stoi(argv[2]) : 16;
    int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
    MoveLoad load;
    load.matches = argc > 4 ? std::stoi(argv[4]) : 1000;
    load.rate = argc > 5 ? std::stod(argv[5]) : 2000;
    int nodes = argc > 6 ? std::stoi(argv[6]) : 3;

    auto serverList = CpuList("QUADLO_SERVER_CPUS", "3-5");
    auto nodeList = CpuList("QUADLO_NODE_CPUS", "");
    auto clientList = CpuList("QUADLO_CLIENT_CPUS", "6-14");
    auto threads = CpuList("QUADLO_SERVER_THREADS", "2");
    std::vector<std::string> nodeCpus; // one entry a node when each has cores of its own
    for (std::size_t pos = 0; !nodeList.empty() && pos <= nodeList.size();) {
        auto end = nodeList.find(',', pos);
        nodeCpus.push_back(nodeList.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? nodeList.size() + 1 : end + 1;
    }
    if (!nodeCpus.empty() && static_cast<int>(nodeCpus.size()) < nodes) {
        std::fprintf(stderr, "QUADLO_NODE_CPUS names %zu cores for %d nodes\n", nodeCpus.size(), nodes);
        return 2;
    }
    auto clientCpus = CpuSet(clientList);
    sched_setaffinity(0, sizeof clientCpus, &clientCpus);
    const char* own = std::getenv("QUADLO_SERVER_BIN");
    std::string bin = own && *own ? own : QUADLO_SERVER_BIN;
    ::setenv("QUADLO_SERVER_BIN", bin.c_str(), 1); // for ServerProcess and scripts/cluster alike

    const std::vector<std::string> flags = {"--threads",
                                            threads,
                                            "--register-burst",
                                            "0",
                                            "--user-burst",
                                            "0",
                                            "--max-connections-per-peer",
                                            "0",
                                            "--bot-after",
                                            "100000",
                                            "--warm-up",
                                            "0",
                                            "--move-time-ms",
                                            MoveLoadTurnMs,
                                            "--log-level",
                                            "warn"};
    const std::vector<Setup> setups = {
        {"sqlite, 1 node", 0}, {"pg+redis, 1 node", 1}, {"pg+redis, " + std::to_string(nodes) + " nodes", nodes}};
    std::map<std::string, std::vector<Run>> results;
    auto folder = "/tmp/quadlo-bench-cluster-" + std::to_string(getpid());

    std::printf("load before: %s; a run stopped midway leaves its cluster: scripts/cluster down --dir %s\n",
                LoadAverage().c_str(), folder.c_str());
    std::printf("server side on cores %s%s%s; load generator on cores %s; %s network threads a node\n",
                serverList.c_str(), nodeCpus.empty() ? "" : ", each node on its own of ", nodeList.c_str(),
                clientList.c_str(), threads.c_str());
    std::printf("profile GET: %d clients, %.1f s a run; moves: %d matches, %.0f moves/s offered, %d senders; "
                "%d rounds\n",
                clients, seconds, load.matches, load.rate, load.senders, rounds);
    for (int round = 0; round < rounds; ++round)
        for (const auto& setup : setups) {
            std::fflush(stdout);
            try {
                if (setup.nodes == 0) {
                    quadlo::testing::ServerProcess::Options options;
                    options.args.assign(flags.begin() + 2, flags.end() - 2);
                    options.logLevel = ""; // the server names its port at the info level
                    options.threads = std::stoi(threads);
                    options.testClock = false;
                    quadlo::testing::ServerProcess server(options);
                    PinAll(server.Pid(), CpuSet(nodeCpus.empty() ? serverList : nodeCpus[0]));
                    auto stat = "/proc/" + std::to_string(server.Pid()) + "/stat";
                    results[setup.name].push_back(Measure(server.Port(), seconds, clients, load, [&] {
                        CpuShare share;
                        share.nodes = CpuSeconds(stat);
                        return share;
                    }));
                    continue;
                }
                auto port = ClusterPort(setup.nodes);
                std::vector<std::string> up = {
                    "up",   "--nodes", std::to_string(setup.nodes), "--port", std::to_string(port), "--dir",
                    folder, "--"};
                up.insert(up.end(), flags.begin(), flags.end());
                struct Down {
                    std::string folder, cpus;
                    ~Down()
                    {
                        try {
                            Script({"down", "--dir", folder}, cpus);
                        } catch (const std::exception& e) {
                            std::fprintf(stderr, "%s\n", e.what());
                        }
                    }
                } down{folder, serverList};
                Script(up, serverList);
                for (int i = 0; i < setup.nodes && !nodeCpus.empty(); ++i) {
                    std::ifstream pid(folder + "/node" + std::to_string(i + 1) + ".pid");
                    pid_t node = 0;
                    pid >> node;
                    PinAll(node, CpuSet(nodeCpus[static_cast<std::size_t>(i)]));
                }
                ClusterCpu cpu(folder, setup.nodes);
                results[setup.name].push_back(Measure(port, seconds, clients, load, [&] { return cpu.Now(); }));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s, round %d: %s\n", setup.name.c_str(), round + 1, e.what());
                return 1;
            }
        }
    std::printf("load after: %s; medians of %d rounds\n", LoadAverage().c_str(), rounds);
    std::printf("%-20s | %11s %8s %8s | %9s %8s %8s %8s %8s %6s\n", "setup", "profile/s", "p50 ms", "p99 ms", "moves/s",
                "p50 ms", "p99 ms", "max ms", "refused", "lost");
    for (const auto& setup : setups) {
        const auto& runs = results[setup.name];
        auto median = [&](auto value) {
            std::vector<double> values;
            for (const auto& run : runs)
                values.push_back(value(run));
            return Median(values);
        };
        std::printf(
            "%-20s | %11.0f %8.2f %8.2f | %9.0f %8.2f %8.2f %8.2f %8.0f %6.0f\n", setup.name.c_str(),
            median([](const Run& r) { return r.gets.rate; }), median([](const Run& r) { return r.gets.p50; }),
            median([](const Run& r) { return r.gets.p99; }), median([](const Run& r) { return r.moves.Rate(); }),
            median([](const Run& r) { return r.moves.At(0.5); }), median([](const Run& r) { return r.moves.At(0.99); }),
            median([](const Run& r) { return r.moves.At(1.0); }),
            median([](const Run& r) { return static_cast<double>(r.moves.refused); }),
            median([](const Run& r) { return static_cast<double>(r.moves.lost); }));
    }
    for (const auto& setup : setups) {
        double spent = 0;
        for (const auto& run : results[setup.name])
            spent = std::max(spent, run.moves.firstTurnSpent);
        std::printf("%-20s | the first match was paired %.1f s before its first move was due\n", setup.name.c_str(),
                    spent);
    }
    for (const auto& setup : setups) {
        std::map<int, int> statuses; // over every round
        std::map<int, std::string> bodies;
        for (const auto& run : results[setup.name]) {
            for (const auto& [status, count] : run.moves.refusedBy)
                statuses[status] += count;
            bodies.insert(run.moves.refusalBody.begin(), run.moves.refusalBody.end());
        }
        for (const auto& [status, count] : statuses)
            std::printf("%-20s | %d moves refused with %d (0: no answer) over all rounds, the first: %s\n",
                        setup.name.c_str(), count, status, bodies[status].c_str());
    }
    // Where the cluster's time goes while the moves run (registration and pairing left out).
    std::printf("\n%-20s | CPU seconds during the moves: %s\n", "setup",
                "nodes (their Redis readers), postgres, redis, haproxy");
    for (const auto& setup : setups) {
        const auto& runs = results[setup.name];
        auto median = [&](auto value) {
            std::vector<double> values;
            for (const auto& run : runs)
                values.push_back(value(run));
            return Median(values);
        };
        std::printf("%-20s | nodes %.2f (readers %.2f), postgres %.2f, redis %.2f, haproxy %.2f\n", setup.name.c_str(),
                    median([](const Run& r) { return r.cpu.nodes; }), median([](const Run& r) { return r.cpu.relays; }),
                    median([](const Run& r) { return r.cpu.postgres; }),
                    median([](const Run& r) { return r.cpu.redis; }),
                    median([](const Run& r) { return r.cpu.haproxy; }));
    }
}
