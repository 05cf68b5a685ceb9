// Memory per idle push socket, and pushes still delivered to all of them. Opens one push socket
// for each of N players, measures the server's resident memory before and after, lets them idle,
// then has every player add the next as a friend, which pushes a notice to each socket.
// Usage: quadlo_server_idle [sockets=10000] [idle seconds=5]; QUADLO_SERVER_BIN measures another build.

#include <sys/resource.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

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
#include "tests/server/support/TestClient.h"
#include "tests/support/ServerProcess.h"

namespace {

using quadlo::bench::Account;
using quadlo::bench::LoadAverage;
using quadlo::bench::OnThreads;
using quadlo::bench::RssKb;

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace quadlo::server;
namespace wire = quadlo::wire;
using Clock = std::chrono::steady_clock;

// Each read handler starts the next read, so one read at a time is outstanding per socket. The
// handlers hold a raw `this`, so a listener must keep its address and outlive the thread that runs
// them; main therefore holds listeners by unique_ptr, which a growing vector doesn't move.
struct Listener {
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // Atomic because the io thread counts while main polls.
    std::atomic<int> pushes{0};

    explicit Listener(asio::io_context& ioc) : ws(ioc) {}

    void Read()
    {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            // An error ends the chain of reads for good; the count reached so far stays readable.
            if (ec)
                return;
            ++pushes;
            // async_read appends to the buffer, so without this each notice would pile up behind
            // the earlier ones.
            buffer.consume(buffer.size());
            Read();
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::stoi(argv[1]) : 10000;
    double idle = argc > 2 ? std::stod(argv[2]) : 5;
    // Every socket needs a descriptor, so the soft limit goes up to the hard one. This comes
    // before the server starts, since a child process inherits its parent's limits.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    quadlo::testing::ServerProcess::Options options;
    options.args = {"--register-burst", "0", "--user-burst", "0", "--max-connections-per-peer", "0"};
    options.logLevel = "";
    options.threads = 2;
    quadlo::testing::ServerProcess server(options);
    std::printf("load before: %s\n", LoadAverage().c_str());

    // Sized up front so that each job writes its own element and the workers need no lock.
    std::vector<Account> accounts(count);
    OnThreads(count, 8, [&](int i) {
        thread_local testing::HttpClient http(server.Port());
        auto made = http.Get(wire::path::Register(203)).Json();
        accounts[i] = {made["uniqueUserId"], made["secretId"], made["session"]["token"]};
    });

    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto before = RssKb(server.Pid());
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
    // Started only after the reads are queued: run() returns at once when the context has no work.
    std::thread io([&] { ioc.run(); });
    std::this_thread::sleep_for(std::chrono::duration<double>(idle));
    auto after = RssKb(server.Pid());
    std::printf("server memory: %ld KiB before, %ld KiB with %d idle sockets: %.2f KiB per socket\n", before, after,
                count, static_cast<double>(after - before) / count);

    // Each player adds the next: one FriendsAddRemove notice to every socket.
    auto started = Clock::now();
    std::atomic<int> refused{0};
    // The adds form a ring, so each player is added exactly once: with 3 players, 0 adds 1, 1 adds
    // 2 and 2 adds 0.
    OnThreads(count, 8, [&](int i) {
        thread_local testing::HttpClient http(server.Port());
        const auto& me = accounts[i];
        if (http.Get(wire::path::FriendsAdd(me.id, accounts[(i + 1) % count].id), me.token).status != 200)
            ++refused;
    });
    int delivered = 0;
    // Counts sockets with at least one push, not pushes, and starts from zero on each pass. The 30
    // s begin once all adds are answered, while the printed time also includes the adds.
    for (auto deadline = Clock::now() + std::chrono::seconds(30); Clock::now() < deadline;) {
        delivered = 0;
        for (const auto& listener : listeners)
            delivered += listener->pushes > 0;
        if (delivered == count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("pushes delivered to %d of %d sockets in %.1f s (%d adds refused); server memory then %ld KiB "
                "(%.2f KiB per socket)\n",
                delivered, count, std::chrono::duration<double>(Clock::now() - started).count(), refused.load(),
                RssKb(server.Pid()), static_cast<double>(RssKb(server.Pid()) - before) / count);
    std::printf("load after: %s\n", LoadAverage().c_str());
    // Every open socket still has a read pending, so run() would not return by itself and join()
    // would hang without the stop.
    ioc.stop();
    io.join();
    return delivered == count && refused == 0 ? 0 : 1;
}
