// Move-to-push latency under an open-loop load: moves are sent at a fixed rate, each at its own
// scheduled time whatever the answers to earlier ones did, and a move's latency runs from its
// scheduled time (not from when it could be sent) to the opponent's socket receiving MoveMade, so a
// stalled server shows in the figures instead of slowing the load down (no coordinated omission).
// Usage: quadlo_server_openloop [matches=1000] [moves a second=2000] [server threads=2] [senders=32]
// Each match gets 10 moves; QUADLO_SERVER_BIN measures another build.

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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/server/LoadSupport.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace {

using quadlo::bench::Account;
using quadlo::bench::LoadAverage;
using quadlo::bench::OnThreads;

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace quadlo::server;
namespace wire = quadlo::wire;
using Clock = std::chrono::steady_clock;

constexpr int MovesPerMatch = 10; // the column pattern below never lines up four within ten moves

// A player's push socket; keeps the arrival time of every MoveMade.
struct Listener {
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::mutex mutex;
    std::vector<Clock::time_point> moves;

    explicit Listener(asio::io_context& ioc) : ws(ioc) {}

    void Read()
    {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec)
                return;
            auto now = Clock::now();
            auto json = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            buffer.consume(buffer.size());
            if (json.is_object() && json.value("msgType", -1) == static_cast<int>(wire::PubSubEventType::MoveMade)) {
                std::lock_guard lock(mutex);
                moves.push_back(now);
            }
            Read();
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    int matches = argc > 1 ? std::stoi(argv[1]) : 1000;
    double rate = argc > 2 ? std::stod(argv[2]) : 2000;
    int threads = argc > 3 ? std::stoi(argv[3]) : 2;
    int senders = argc > 4 ? std::stoi(argv[4]) : 32;

    quadlo::testing::ServerProcess::Options options;
    options.args = {"--warm-up",
                    "0",
                    "--bot-after",
                    "100000",
                    "--register-burst",
                    "0",
                    "--user-burst",
                    "0",
                    "--max-connections-per-peer",
                    "0"};
    options.logLevel = "";
    options.threads = threads;
    options.testClock = false;
    quadlo::testing::ServerProcess server(options);

    std::vector<Account> accounts(2 * matches);
    OnThreads(2 * matches, 8, [&](int i) {
        thread_local testing::HttpClient http(server.Port());
        auto made = http.Get(wire::path::Register(203)).Json();
        accounts[i] = {made["uniqueUserId"], made["secretId"], made["session"]["token"]};
    });
    {
        testing::HttpClient http(server.Port());
        for (int m = 0; m < matches; ++m) {
            const auto& a = accounts[2 * m];
            const auto& b = accounts[2 * m + 1];
            http.Get(wire::path::Match(a.id, 0, 0), a.token);
            if (http.Get(wire::path::Match(b.id, 0, 0), b.token).Json()["gameid"] == "") {
                std::fprintf(stderr, "pair %d did not meet\n", m);
                return 1;
            }
        }
    }
    asio::io_context ioc;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (const auto& account : accounts) {
        auto listener = std::make_unique<Listener>(ioc);
        beast::get_lowest_layer(listener->ws)
            .connect(tcp::endpoint{asio::ip::make_address("127.0.0.1"), server.Port()});
        listener->ws.handshake("127.0.0.1", "/pubsub/" + account.secret);
        listener->Read();
        listeners.push_back(std::move(listener));
    }
    std::thread io([&] { ioc.run(); });
    std::printf("load before: %s; %d matches, %.0f moves/s, %d server threads, %d senders\n", LoadAverage().c_str(),
                matches, rate, threads, senders);

    // Move k overall is due at start + k / rate: match k % matches, its move k / matches.
    auto start = Clock::now() + std::chrono::milliseconds(200);
    auto due = [&](int match, int move) {
        auto k = static_cast<double>(move) * matches + match;
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k / rate));
    };
    std::atomic<int> failed{0};
    std::atomic<std::int64_t> lateSends{0};
    OnThreads(senders, senders, [&](int sender) {
        testing::HttpClient http(server.Port());
        for (int move = 0; move < MovesPerMatch; ++move)
            for (int m = sender; m < matches; m += senders) {
                std::this_thread::sleep_until(due(m, move));
                int side = move % 2;
                const auto& mover = accounts[2 * m + side];
                int column = side == 0 ? (move / 2) % 2 : 4 + (move / 2) % 2;
                if (Clock::now() - due(m, move) > std::chrono::milliseconds(1))
                    ++lateSends;
                if (http.Get(wire::path::Move(mover.id, column), mover.token).status != 200)
                    ++failed;
            }
    });
    auto sent = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the last pushes
    ioc.stop();
    io.join();

    std::vector<double> latencies;
    int lost = 0;
    for (int m = 0; m < matches; ++m)
        for (int move = 0; move < MovesPerMatch; ++move) {
            auto& opponent = *listeners[2 * m + 1 - move % 2];
            auto index = static_cast<std::size_t>(move / 2);
            if (index >= opponent.moves.size()) {
                ++lost;
                continue;
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(opponent.moves[index] - due(m, move)).count());
        }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
    };
    double seconds = std::chrono::duration<double>(sent - start).count();
    std::printf("%zu moves in %.1f s (%.0f moves/s offered %.0f), %d refused, %d pushes missing, %lld sent late by "
                "over 1 ms\n",
                latencies.size(), seconds, latencies.size() / seconds, rate, failed.load(), lost,
                static_cast<long long>(lateSends.load()));
    std::printf("move-to-push latency from the scheduled time: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, "
                "max %.2f ms\n",
                at(0.5), at(0.9), at(0.99), at(0.999), at(1.0));
    std::printf("load after: %s\n", LoadAverage().c_str());
    return failed > 0 || lost > 0 ? 1 : 0;
}
