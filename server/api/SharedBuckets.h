#pragma once
// Token buckets that every node of a cluster shares, kept in Redis: a client spread over several
// nodes by the load balancer meets one limit, not one per node. Each take is one script run on
// the Redis server (its clock, so the nodes' clocks need not agree). Thread-safe.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/push/RedisRelay.h"

struct redisContext;

namespace quadlo::server::api {

class SharedBuckets {
public:
    explicit SharedBuckets(push::RedisRelay::Endpoint endpoint);
    ~SharedBuckets();
    SharedBuckets(const SharedBuckets&) = delete;
    SharedBuckets& operator=(const SharedBuckets&) = delete;

    struct Grant {
        int tokens = 0; // taken, at most those wanted
        std::chrono::seconds wait{0}; // with none taken: until the next one is there
    };
    // Takes up to `wanted` tokens (at least one when there is one) of bucket `name`/`key`, which
    // holds up to `burst` and refills at `perSecond`; none when Redis cannot be reached (then it is
    // not asked again for a second, so a dead Redis does not slow requests).
    std::optional<Grant> Take(const std::string& name, const std::string& key, double burst, double perSecond,
                              int wanted = 1);

private:
    struct Link {
        std::mutex mutex;
        redisContext* context = nullptr;
    };

    redisContext* Connect() const;
    void Failed(Link& link);

    push::RedisRelay::Endpoint _endpoint;
    std::array<Link, 4> _links; // side by side, so that the network threads seldom wait for each other
    std::atomic<std::uint64_t> _next{0};
    std::atomic<std::int64_t> _retryAt{0}; // steady clock ns before which Redis is not asked
    std::atomic<bool> _away{false};
};

} // namespace quadlo::server::api
