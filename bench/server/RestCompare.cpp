// The authenticated profile GET of quadlo-server side by side with a bare Beast server
// (quadlo_bare_server) answering a body of the same size, at 1, 2 and 4 network threads.
// Each round measures every server once per thread count, alternating, and the medians of the
// rounds are printed, so that a shared machine's load spreads over all of them alike.
//
// Usage: quadlo_server_compare [seconds per run=3] [client threads=16] [rounds=3] [other server build]
// Servers run on the cores in QUADLO_SERVER_CPUS (default 6-9), the clients on QUADLO_CLIENT_CPUS
// (default 10-14). A fourth argument measures a second build of quadlo-server alongside.

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "bench/server/RestLoad.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace quadlo::bench;

using namespace quadlo::server;
namespace wire = quadlo::wire;

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::stod(argv[1]) : 3;
    int clients = argc > 2 ? std::stoi(argv[2]) : 16;
    int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
    std::string other = argc > 4 ? argv[4] : "";
    auto serverCpus = CpuSet(CpuList("QUADLO_SERVER_CPUS", "6-9"));
    auto clientCpus = CpuSet(CpuList("QUADLO_CLIENT_CPUS", "10-14"));
    sched_setaffinity(0, sizeof clientCpus, &clientCpus);
    auto bare = (std::filesystem::path(argv[0]).parent_path() / "quadlo_bare_server").string();

    const char* own = std::getenv("QUADLO_SERVER_BIN");
    std::vector<std::pair<std::string, std::string>> builds = {{"quadlo", own ? own : ""}};
    if (!other.empty())
        builds.push_back({"other", other});
    const std::vector<int> threadCounts = {1, 2, 4};

    // name -> threads -> figures of each round
    std::map<std::string, std::map<int, std::vector<Figures>>> results;
    std::size_t bodyBytes = 0;
    std::printf("load before: %s; %d clients, %.1f s a run, %d rounds\n", LoadAverage().c_str(), clients, seconds,
                rounds);
    for (int round = 0; round < rounds; ++round)
        for (int threads : threadCounts) {
            for (const auto& [name, binary] : builds) {
                ::setenv("QUADLO_SERVER_BIN", binary.c_str(), 1);
                quadlo::testing::ServerProcess::Options options;
                options.args = {"--register-burst", "0", "--user-burst", "0", "--max-connections-per-peer", "0"};
                options.logLevel = "";
                options.threads = threads;
                quadlo::testing::ServerProcess server(options);
                PinAll(server.Pid(), serverCpus);
                testing::HttpClient http(server.Port());
                auto made = http.Get(wire::path::Register(203)).Json();
                std::string id = made["uniqueUserId"];
                std::string token = made["session"]["token"];
                auto target = wire::path::GetProfile(id);
                bodyBytes = http.Get(target, token).body.size();
                results[name][threads].push_back(LoadGets(server.Port(), target, token, clients, seconds));
            }
            quadlo::testing::ChildProcess server({bare, "0", std::to_string(threads), std::to_string(bodyBytes)});
            std::uint16_t port = 0;
            server.WaitForLine(
                quadlo::testing::ChildProcess::Stream::Out,
                [&](const std::string& line) { return line.rfind("port ", 0) == 0; }, std::chrono::seconds(5));
            port = static_cast<std::uint16_t>(
                std::stoi(server.Lines(quadlo::testing::ChildProcess::Stream::Out)[0].substr(5)));
            PinAll(server.Pid(), serverCpus);
            results["bare"][threads].push_back(LoadGets(port, "/user/x/profile", "", clients, seconds));
            server.Kill();
        }
    std::printf("load after: %s; profile body %zu bytes; medians of %d rounds\n", LoadAverage().c_str(), bodyBytes,
                rounds);
    std::printf("%-8s %7s %12s %9s %9s %9s\n", "server", "threads", "requests/s", "p50 ms", "p99 ms", "vs bare");
    for (const auto& [name, byThreads] : results)
        for (const auto& [threads, runs] : byThreads) {
            auto median = [&](auto field, const std::vector<Figures>& list) {
                std::vector<double> values;
                for (const auto& f : list)
                    values.push_back(f.*field);
                return Median(values);
            };
            double rate = median(&Figures::rate, runs);
            double bareRate = median(&Figures::rate, results["bare"][threads]);
            std::printf("%-8s %7d %12.0f %9.2f %9.2f %8.2fx\n", name.c_str(), threads, rate,
                        median(&Figures::p50, runs), median(&Figures::p99, runs), bareRate > 0 ? rate / bareRate : 0.0);
        }
}
