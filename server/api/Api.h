#pragma once
// The endpoints: routes every request by the protocol's URL table, checks the session, calls
// the game services under the game lock (a match's requests under the match's own lock, reads
// on the thread's read-only connection) and encodes their answers as wire records.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Account.h"
#include "server/api/RateLimiter.h"
#include "server/game/Result.h"
#include "server/net/Http.h"
#include "server/net/HttpServer.h"

namespace quadlo::wire {
struct RouteMatch;
}

namespace quadlo::server::push {
class PushHub;
}

namespace quadlo::server::store {
class Readers;
struct UnavailableError;
} // namespace quadlo::server::store

namespace quadlo::server::game {
struct World;
class Accounts;
class Economy;
class Matches;
class Matchmaking;
class Social;
class LogBook;
} // namespace quadlo::server::game

namespace quadlo::server::api {

struct Services {
    game::World& world;
    game::Accounts& accounts;
    game::Economy& economy;
    game::Matches& matches;
    game::Matchmaking& matchmaking;
    game::Social& social;
    game::LogBook& logs;
    push::PushHub& hub;
    store::Readers& readers;
};

class SharedBuckets;

// Limits against floods; a burst of 0 turns one off.
struct Limits {
    double registerBurst = 10; // registrations of one peer address
    double registerPerSecond = 3.0 / 3600;
    double userBurst = 200; // requests of one signed-in user
    double userPerSecond = 30;
    // /metrics and /healthz are served by HandleOperator on an address of their own.
    bool separateOperator = false;
    // The buckets the nodes of a cluster share (Redis), or none for the node's own in memory.
    SharedBuckets* shared = nullptr;
};

class Api {
public:
    Api(Services services, Limits limits);

    // Thread-safe; called by the network threads.
    net::Response Handle(const net::Request& request);
    // /metrics and /healthz (GET only) for the operators' address.
    net::Response HandleOperator(const net::Request& request);
    net::Upgrade HandleUpgrade(const net::Request& request);
    std::size_t BodyLimit(std::string_view target) const;
    // A log batch too large to read is dropped with success, as the client would resend it forever.
    std::optional<net::Response> Oversized(const net::Request& request);

    // For /metrics: the network layer's own counters.
    void SetCounters(std::function<net::HttpCounters()> counters) { _counters = std::move(counters); }

    // Log batches may exceed the usual body limit: they are capped and stored, never refused.
    static constexpr std::size_t LogBodyLimit = 1024 * 1024;

    struct Reply;

private:
    // Request bodies, decoded before any lock is taken.
    struct Decoded {
        wire::LoggingRequest logging;
        wire::PurchasedRequest purchase;
        wire::AdRewardRequest reward;
        wire::SocialLoginRequest social;
        wire::PushID pushId;
    };

    net::Response Dispatch(const net::Request& request);
    net::Response Route(const wire::RouteMatch& match, const net::Request& request);
    // A read of the user's records on the thread's own connection (profiles, the current match,
    // friends, search); none when the session or a due time-out needs the writer first.
    std::optional<net::Response> Read(const wire::RouteMatch& match, const net::Request& request);
    // The user's current match: under the match's own lock (Matches takes it), not the game lock.
    net::Response Play(const wire::RouteMatch& match, const net::Request& request);
    // Everything else, under the game lock.
    // The session of `user` on the thread's own connection, without the game lock; none when it
    // needs a write first (Accounts::Authorize decides then, under the lock).
    std::optional<game::Status> TryAuthorize(const std::string& user, const net::Request& request);
    // `admitted`: the session and the user's pace are already checked.
    Reply Change(const wire::RouteMatch& match, const net::Request& request, const Decoded& decoded, bool admitted);
    net::Response Operator(const net::Request& request);
    // 503 with Retry-After while the database cannot be reached: the change was not made (or, when
    // the answer to its COMMIT was lost, is not known to be), so the client may try it again.
    net::Response DatabaseAway(const store::UnavailableError& error);
    net::Response Metrics();
    net::Response TestClock(std::string_view target);

    Services _s;
    Limits _limits;
    RateLimiter _registrations;
    RateLimiter _users;
    // In a cluster a player's chat and aims reach several nodes, each pacing them in its copy of
    // the match: these hold the player to one pace across the nodes (unused on a single node).
    RateLimiter _chats;
    RateLimiter _aims;
    std::function<net::HttpCounters()> _counters;
    std::atomic<std::uint64_t> _requests{0};
    std::atomic<std::uint64_t> _refused{0};
    std::atomic<std::uint64_t> _failed{0};
    std::atomic<bool> _databaseAway{false};
};

} // namespace quadlo::server::api
