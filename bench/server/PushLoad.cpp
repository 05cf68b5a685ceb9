// Load program: move-to-push latency with many concurrent matches, and the server's memory per
// idle push socket. Usage: quadlo_server_load [matches=1000] [moves per match=10] [mover threads=8]

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/LoadSupport.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestServer.h"

namespace {

using quadlo::bench::RssKb;

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace quadlo::server;
namespace wire = quadlo::wire;
using Clock = std::chrono::steady_clock;

// A plain integer, so that an arrival time can be kept in an atomic. The steady clock makes
// differences meaningful, not the values themselves.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One player's push socket; counts the notices and keeps the arrival time of the last one.
struct Listener {
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::atomic<int> pushes{0};
    std::atomic<std::int64_t> lastPush{0};

    explicit Listener(asio::io_context& ioc) : ws(ioc) {}

    void Read()
    {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec)
                return;
            // Stored before the count goes up: a mover waits for `pushes` to change and then reads
            // `lastPush`, so in the other order it could pick up the time of an earlier push.
            lastPush = NowNs();
            ++pushes;
            buffer.consume(buffer.size());
            Read();
        });
    }
};

// Thread t registers players t, t + threads and so on, each into its own slot, so no lock is
// needed and the result has exactly `count` players.
std::vector<testing::Player> RegisterAll(testing::TestServer& server, int count, int threads)
{
    // Optional slots let the vector be sized before any player exists.
    std::vector<std::optional<testing::Player>> made(count);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = t; i < count; i += threads)
                made[i] = testing::Register(server);
        });
    for (auto& worker : workers)
        worker.join();
    std::vector<testing::Player> players;
    // Safe to dereference only after the joins, when each slot has been filled.
    for (auto& player : made)
        players.push_back(std::move(*player));
    return players;
}

} // namespace

int main(int argc, char** argv)
{
    int matches = argc > 1 ? std::stoi(argv[1]) : 1000;
    int movesPerMatch = argc > 2 ? std::stoi(argv[2]) : 10;
    int threads = argc > 3 ? std::stoi(argv[3]) : 8;
    movesPerMatch = std::min(movesPerMatch, 10); // the column pattern below never lines up four within ten moves

    // Thousands of players and sockets from one address, each as fast as the server answers.
    testing::TestServer server({"--wall-clock", "--warm-up", "0", "--bot-after", "100000", "--register-burst", "0",
                                "--user-burst", "0", "--max-connections-per-peer", "0"});
    auto started = Clock::now();
    auto players = RegisterAll(server, 2 * matches, threads);
    std::printf("registered %d players in %.1f s\n", 2 * matches,
                std::chrono::duration<double>(Clock::now() - started).count());

    // Pairs meet one after the other on stage 0: A polls, then B, who finds A.
    started = Clock::now();
    // Strictly in sequence, so that b meets a and not a player of another pair. Returning early is
    // fine at this point because no thread is running yet.
    for (int m = 0; m < matches; ++m) {
        auto& a = players[2 * m];
        auto& b = players[2 * m + 1];
        a.Get(wire::path::Match(a.id, 0, 0));
        if (b.Get(wire::path::Match(b.id, 0, 0)).Json()["gameid"] == "") {
            std::fprintf(stderr, "pair %d did not meet\n", m);
            return 1;
        }
    }
    std::printf("created %d matches in %.1f s\n", matches,
                std::chrono::duration<double>(Clock::now() - started).count());

    // Push sockets: memory before and after opening all of them, all idle.
    auto rssBefore = RssKb(server.Pid());
    asio::io_context ioc;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (auto& player : players) {
        auto listener = std::make_unique<Listener>(ioc);
        beast::get_lowest_layer(listener->ws)
            .connect(tcp::endpoint{asio::ip::make_address("127.0.0.1"), server.Port()});
        listener->ws.handshake("127.0.0.1", "/pubsub/" + player.secret);
        // Only queues the read; no handler runs until the io thread starts, after the memory has
        // been measured.
        listener->Read();
        listeners.push_back(std::move(listener));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto rssAfter = RssKb(server.Pid());
    std::printf("server memory: %ld KiB before, %ld KiB with %zu idle sockets: %.1f KiB per socket\n", rssBefore,
                rssAfter, listeners.size(), static_cast<double>(rssAfter - rssBefore) / listeners.size());
    // The reads queued above keep run() from returning at once.
    std::thread io([&] { ioc.run(); });

    // Each mover thread plays its share of the matches round by round; a move's latency runs
    // from sending it to the opponent's socket receiving MoveMade.
    std::vector<std::vector<double>> latencies(threads);
    std::atomic<int> failures{0};
    started = Clock::now();
    std::vector<std::thread> movers;
    // Each match belongs to one thread, which keeps its turns in order: with 8 threads, thread 3
    // plays matches 3, 11, 19 and so on. A thread sends its next move only after the previous one
    // was pushed, failed or timed out, so a slow server lowers the move rate here.
    for (int t = 0; t < threads; ++t)
        movers.emplace_back([&, t] {
            for (int round = 0; round < movesPerMatch; ++round)
                for (int m = t; m < matches; m += threads) {
                    int side = round % 2;
                    auto& mover = players[2 * m + side];
                    auto& opponent = *listeners[2 * m + 1 - side];
                    // Side 0 alternates between columns 0 and 1, side 1 between 4 and 5; over ten
                    // rounds side 0 plays 0, 1, 0, 1, 0, leaving at most three pieces in a column.
                    int column = side == 0 ? (round / 2) % 2 : 4 + (round / 2) % 2;
                    // Read before sending, because the push can reach the opponent's socket before
                    // the mover has its HTTP answer; a count taken later could already include it,
                    // and the wait below would run to its deadline.
                    int before = opponent.pushes;
                    auto sent = NowNs();
                    auto answer = mover.Get(wire::path::Move(mover.id, column));
                    if (answer.status != 200) {
                        ++failures;
                        continue;
                    }
                    auto deadline = Clock::now() + std::chrono::seconds(10);
                    // Spinning costs processor time but no accuracy: the io thread stamps the
                    // arrival, so a late wake-up here doesn't lengthen the latency.
                    while (opponent.pushes == before && Clock::now() < deadline)
                        std::this_thread::yield();
                    // A push that took over 10 s counts as a failure and adds no latency, so the
                    // percentiles cover delivered moves only.
                    if (opponent.pushes == before) {
                        ++failures;
                        continue;
                    }
                    // Nanoseconds to milliseconds: a difference of 2,500,000 gives 2.5.
                    latencies[t].push_back(static_cast<double>(opponent.lastPush - sent) / 1e6);
                }
        });
    for (auto& mover : movers)
        mover.join();
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::vector<double> all;
    for (auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // Rounds the index down in the sorted list: with 10,000 latencies, 0.99 picks element 9899. An
    // empty list gives 0.
    auto at = [&](double q) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
    std::printf("%d concurrent matches, %zu moves by %d movers in %.1f s (%.0f moves/s), %d failed\n", matches,
                all.size(), threads, seconds, all.size() / seconds, failures.load());
    std::printf("move-to-push latency: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", at(0.5), at(0.99), at(1.0));

    // The sockets still have reads pending, so run() ends only when stopped, and the join has to
    // come after that.
    ioc.stop();
    io.join();
    return failures > 0 ? 1 : 0;
}
