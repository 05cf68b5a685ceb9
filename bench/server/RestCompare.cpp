// The authenticated profile GET of quadlo-server side by side with a bare Beast server
// (quadlo_bare_server) answering a body of the same size, at 1, 2 and 4 network threads.
// Each round measures every server once per thread count, alternating, and the medians of the
// rounds are printed, so that a shared machine's load spreads over all of them alike.
//
// Usage: quadlo_server_compare [seconds per run=3] [client threads=16] [rounds=3] [other server build]
// Servers run on the cores in QUADLO_SERVER_CPUS (default 6-9), the clients on QUADLO_CLIENT_CPUS
// (default 10-14). A fourth argument measures a second build of quadlo-server alongside.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace {

using quadlo::bench::LoadAverage;

using namespace quadlo::server;
namespace wire = quadlo::wire;
using Clock = std::chrono::steady_clock;

cpu_set_t Cpus(const char* variable, const char* fallback)
{
    const char* text = std::getenv(variable);
    std::string list = text && *text ? text : fallback;
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t pos = 0;
    while (pos < list.size()) {
        auto end = list.find(',', pos);
        auto item = list.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        auto dash = item.find('-');
        int first = std::stoi(item.substr(0, dash));
        int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
        pos = end == std::string::npos ? list.size() : end + 1;
    }
    return set;
}

// Every thread of a process onto `cpus` (threads it starts later inherit it from theirs).
void PinAll(pid_t pid, const cpu_set_t& cpus)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cpus, &cpus);
}

struct Figures {
    double rate = 0; // requests a second
    double p50 = 0; // ms
    double p99 = 0;
};

// `clients` threads, each on a kept-alive connection of its own, GET `target` as fast as answered.
Figures Load(std::uint16_t port, const std::string& target, const std::string& session, int clients, double seconds)
{
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<bool> failed{false};
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            testing::HttpClient http(port);
            latencies[c].reserve(200'000);
            for (auto now = Clock::now(); now < end;) {
                auto result = http.Get(target, session);
                auto done = Clock::now();
                if (result.status != 200) {
                    failed = true;
                    return;
                }
                latencies[c].push_back(std::chrono::duration<double, std::milli>(done - now).count());
                now = done;
            }
        });
    for (auto& thread : threads)
        thread.join();
    if (failed)
        std::fprintf(stderr, "a request failed on port %u\n", port);
    std::vector<double> all;
    for (auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
    return {all.size() / seconds, at(0.5), at(0.99)};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::stod(argv[1]) : 3;
    int clients = argc > 2 ? std::stoi(argv[2]) : 16;
    int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
    std::string other = argc > 4 ? argv[4] : "";
    auto serverCpus = Cpus("QUADLO_SERVER_CPUS", "6-9");
    auto clientCpus = Cpus("QUADLO_CLIENT_CPUS", "10-14");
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
                results[name][threads].push_back(Load(server.Port(), target, token, clients, seconds));
            }
            quadlo::testing::ChildProcess server({bare, "0", std::to_string(threads), std::to_string(bodyBytes)});
            std::uint16_t port = 0;
            server.WaitForLine(
                quadlo::testing::ChildProcess::Stream::Out,
                [&](const std::string& line) { return line.rfind("port ", 0) == 0; }, std::chrono::seconds(5));
            port = static_cast<std::uint16_t>(
                std::stoi(server.Lines(quadlo::testing::ChildProcess::Stream::Out)[0].substr(5)));
            PinAll(server.Pid(), serverCpus);
            results["bare"][threads].push_back(Load(port, "/user/x/profile", "", clients, seconds));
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
