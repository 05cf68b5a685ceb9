/*
 * Runs a timed GET load from several threads and reduces the response times to a rate and two
 * percentiles. Each thread fills a list of its own, and the lists are merged and sorted only after
 * every thread has joined.
 */
#include "bench/server/RestLoad.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/server/support/TestClient.h"

namespace quadlo::bench {

using Clock = std::chrono::steady_clock;

Figures LoadGets(std::uint16_t port, const std::string& target, const std::string& session, int clients, double seconds)
{
    // The outer vector is never resized while threads run and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<bool> failed{false};
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            server::testing::HttpClient http(port);
            latencies[c].reserve(200'000);
            for (auto now = Clock::now(); now < end;) {
                auto result = http.Get(target, session);
                auto done = Clock::now();
                if (result.status != 200) {
                    // The thread stops here, but its earlier samples still count.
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
    // The index is truncated: with 1000 samples, 0.99 * 999 = 989.01 picks element 989.
    auto at = [&](double q) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
    return {all.size() / seconds, at(0.5), at(0.99)};
}

// An even count gives the upper middle: four values return the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace quadlo::bench
