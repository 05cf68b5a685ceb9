#pragma once
// HTTP/1.1 and WebSocket on one port, served by a pool of network threads. The endpoints see
// only plain Request and Response values; Boost.Beast stays inside HttpServer.cpp.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/net/Http.h"

namespace quadlo::server::push {
class PushHub;
}

namespace quadlo::server::net {

struct HttpOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080; // 0 picks a free port (see Port())
    int threads = 2;
    std::size_t bodyLimit = 64 * 1024; // per route with SetBodyLimit
    std::size_t headerLimit = 16 * 1024;
    // A kept-alive connection may wait this long for its next request.
    std::chrono::milliseconds idleTimeout{30'000};
    // A request must arrive whole, and its answer be written, within this time.
    std::chrono::milliseconds requestTimeout{10'000};
    // Stop() gives running requests and closing sockets this long.
    std::chrono::milliseconds drainTimeout{10'000};
    // Open connections (push sockets included) in all and per peer address; 0: no limit. A
    // connection beyond them is answered 503 and closed at once.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerPeer = 0;
    // A load balancer's address: its requests name the client by the last X-Forwarded-For entry
    // (the one it appended), and its connections are not held to the per-peer cap. Empty: none.
    std::string trustedProxy;
    // After a failed accept (out of descriptors, say) the next one waits this long.
    std::chrono::milliseconds acceptBackoff{100};
};

// The answer to a WebSocket upgrade: the user whose push socket it becomes, or a refusal.
struct Upgrade {
    std::string userId; // empty refuses with `refusal`
    Response refusal;
};

struct HttpCounters {
    std::uint64_t connections = 0; // accepted since start
    std::uint64_t malformed = 0; // refused before they reached a handler
    std::uint64_t overCap = 0; // connections closed at once, beyond the connection caps
    std::uint64_t acceptErrors = 0; // failed accepts
    std::uint64_t networkErrors = 0; // reads and writes that failed (a closed or timed-out peer aside)
    std::uint64_t open = 0; // connections open now
};

class HttpServer {
public:
    // Called on a network thread for each complete request; may block on the game state.
    using Handler = std::function<Response(const Request&)>;
    using UpgradeHandler = std::function<Upgrade(const Request&)>;
    // The body limit for a target; HttpOptions::bodyLimit when unset.
    using BodyLimit = std::function<std::size_t(std::string_view target)>;

    HttpServer(HttpOptions options, Handler handler, UpgradeHandler upgrade, push::PushHub& hub);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void SetBodyLimit(BodyLimit limit);
    // For a request whose body exceeds its limit: an answer to give after reading and dropping
    // the body (up to MaxDiscard), or none to refuse it with 413. The request has no body.
    using Oversized = std::function<std::optional<Response>(const Request& request)>;
    void SetOversized(Oversized oversized);
    // Holds back an answer with Response::durableAfter until its commits are durable: `settle`
    // calls `then` (on any thread) once they are. Without it such answers go out at once.
    using Settle = std::function<void(std::uint64_t commits, std::function<void()> then)>;
    void SetSettle(Settle settle);
    static constexpr std::size_t MaxDiscard = 64 * 1024 * 1024;

    // Binds, listens and starts the threads; throws when the address cannot be bound.
    void Start();
    // The bound port (useful with port 0).
    std::uint16_t Port() const;
    // Stops accepting, lets running requests finish, closes every socket, joins the threads.
    void Stop();

    HttpCounters Counters() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::server::net
