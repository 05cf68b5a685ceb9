/*
 * Plays scripted matches against a running server and works out how long each move takes to reach
 * the opponent. Players are registered in parallel, paired one pair at a time and given a push
 * socket each, all before the clock of the schedule starts. Sender threads then issue moves at
 * precomputed times while a single io thread stamps the pushes as they arrive. Once that thread is
 * joined, the stamps are matched to the schedule by position. Everything relies on one layout:
 * players 2m and 2m + 1, and the listeners at the same indexes, belong to match m.
 */
#include "bench/server/MoveLoad.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/server/LoadSupport.h"
#include "protocol/Wire.h"
#include "tests/server/support/TestClient.h"

namespace quadlo::bench {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using server::testing::HttpClient;

constexpr int MovesPerMatch = 10; // the column pattern below never lines up four within ten moves

// A player's push socket; keeps the arrival time of every MoveMade.
struct Listener {
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // Guards `moves`, which the io thread extends while the caller counts arrivals.
    std::mutex mutex;
    std::vector<Clock::time_point> moves;

    explicit Listener(asio::io_context& ioc) : ws(ioc) {}

    void Read()
    {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec)
                return;
            // Taken before parsing, so the cost of decoding the message stays out of the latency.
            auto now = Clock::now();
            // With exceptions off, malformed text gives a discarded value, which fails the
            // is_object test below and is skipped.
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

// Needs `latencies` sorted. The index is rounded down: for 1000 values, 0.99 gives 0.99 * 999 =
// 989.01, so element 989, and 1.0 gives the last one.
double MoveFigures::At(double quantile) const
{
    return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(quantile * (latencies.size() - 1))];
}

MoveFigures OpenLoopMoves(std::uint16_t port, const MoveLoad& load)
{
    const int matches = load.matches;
    std::vector<Account> accounts(2 * matches);
    OnThreads(2 * matches, 8, [&](int i) {
        thread_local std::unique_ptr<HttpClient> http;
        if (!http)
            http = std::make_unique<HttpClient>(port);
        auto made = http->Get(wire::path::Register(203)).Json();
        accounts[i] = {made["uniqueUserId"], made["secretId"], made["session"]["token"]};
    });
    auto paired = Clock::now();
    {
        HttpClient http(port);
        // One pair at a time, so that b finds a waiting and not a player of another pair. An empty
        // game id means b found nobody. Throwing is still possible here because the io thread
        // doesn't exist yet; unwinding past a joinable std::thread would end the program.
        for (int m = 0; m < matches; ++m) {
            const auto& a = accounts[2 * m];
            const auto& b = accounts[2 * m + 1];
            http.Get(wire::path::Match(a.id, 0, 0), a.token);
            if (http.Get(wire::path::Match(b.id, 0, 0), b.token).Json()["gameid"] == "")
                throw std::runtime_error("pair " + std::to_string(m) + " did not meet");
        }
    }
    asio::io_context ioc;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (const auto& account : accounts) {
        auto listener = std::make_unique<Listener>(ioc);
        beast::get_lowest_layer(listener->ws).connect(tcp::endpoint{asio::ip::make_address("127.0.0.1"), port});
        listener->ws.handshake("127.0.0.1", "/pubsub/" + account.secret);
        listener->Read();
        listeners.push_back(std::move(listener));
    }
    std::thread io([&] { ioc.run(); });

    if (load.started)
        load.started();
    // Move k overall is due at start + k / rate: match k % matches, its move k / matches.
    auto start = Clock::now() + std::chrono::milliseconds(200);
    // With 1000 matches at 2000 moves a second, move 3 of match 500 is k = 3500, due 1.75 s after
    // start. Moves of one match are matches / rate apart, here 0.5 s.
    auto due = [&](int match, int move) {
        auto k = static_cast<double>(move) * matches + match;
        return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k / load.rate));
    };
    std::atomic<int> refused{0};
    std::mutex refusals;
    std::map<int, int> refusedBy;
    std::map<int, std::string> refusalBody;
    std::atomic<long long> late{0};
    // As many jobs as threads, so each thread runs exactly one sender.
    OnThreads(load.senders, load.senders, [&](int sender) {
        HttpClient http(port);
        http.Get("/time"); // connected before the first move is due: a connection's set-up is no move's time
        // Moves outside, matches inside: a sender's due times then only rise, and each match stays
        // with one sender, which keeps its turns in order. With 32 senders, sender 3 serves
        // matches 3, 35, 67 and so on. A sender that is behind doesn't sleep, as sleep_until
        // returns at once for a past time.
        for (int move = 0; move < MovesPerMatch; ++move)
            for (int m = sender; m < matches; m += load.senders) {
                std::this_thread::sleep_until(due(m, move));
                int side = move % 2;
                const auto& mover = accounts[2 * m + side];
                // Side 0 plays columns 0, 1, 0, 1, 0 and side 1 plays 4, 5, 4, 5, 4, so no column
                // holds more than three pieces.
                int column = side == 0 ? (move / 2) % 2 : 4 + (move / 2) % 2;
                if (Clock::now() - due(m, move) > std::chrono::milliseconds(1))
                    ++late;
                if (auto answer = http.Get(wire::path::Move(mover.id, column), mover.token); answer.status != 200) {
                    ++refused;
                    std::lock_guard lock(refusals);
                    if (refusedBy[answer.status]++ == 0)
                        refusalBody[answer.status] = answer.body;
                }
            }
    });
    auto sent = Clock::now();
    // The last pushes: until every answered move's push is in, for at most 10 s (an overloaded
    // server's late pushes count in the latencies, not as missing).
    auto expected = static_cast<std::size_t>(matches) * MovesPerMatch - static_cast<std::size_t>(refused.load());
    for (auto deadline = sent + std::chrono::seconds(10); Clock::now() < deadline;) {
        std::size_t arrived = 0;
        for (auto& listener : listeners) {
            std::lock_guard lock(listener->mutex);
            arrived += listener->moves.size();
        }
        if (arrived >= expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (load.finished)
        load.finished();
    // After the join nothing else touches `moves`, so the loop below reads them without the lock.
    ioc.stop();
    io.join();

    MoveFigures figures;
    for (int m = 0; m < matches; ++m)
        for (int move = 0; move < MovesPerMatch; ++move) {
            // Even moves are made by player 2m and seen by 2m + 1, odd ones the other way round.
            // Move 5 is the third of player 2m + 1, so it is looked up at index 2 on the socket of
            // player 2m.
            auto& opponent = *listeners[2 * m + 1 - move % 2];
            auto index = static_cast<std::size_t>(move / 2);
            if (index >= opponent.moves.size()) {
                ++figures.lost;
                continue;
            }
            figures.latencies.push_back(
                std::chrono::duration<double, std::milli>(opponent.moves[index] - due(m, move)).count());
        }
    std::sort(figures.latencies.begin(), figures.latencies.end());
    figures.seconds = std::chrono::duration<double>(sent - start).count();
    figures.refused = refused;
    figures.refusedBy = std::move(refusedBy);
    figures.refusalBody = std::move(refusalBody);
    figures.late = late;
    figures.firstTurnSpent = std::chrono::duration<double>(start - paired).count();
    return figures;
}

} // namespace quadlo::bench
