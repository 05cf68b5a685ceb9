#pragma once
// Token buckets by key (a peer address, a user id): each holds up to `burst` tokens and refills
// at `perSecond`; a request takes one. Thread-safe. In memory, or shared by the nodes of a cluster
// (Share), with the node's own buckets standing in while the shared ones cannot be reached.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quadlo::server::api {

class SharedBuckets;

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A burst of 0 lets everything through.
    RateLimiter(double burst, double perSecond) : _burst(burst), _perSecond(perSecond) {}

    // Takes a token of `key`; none when one was there, else how long until the next one is.
    std::optional<std::chrono::seconds> Take(const std::string& key, Clock::time_point now = Clock::now());

    // Takes tokens from the buckets `name` of `shared` (which must outlive this) instead; the
    // time given to Take then counts only for the node's own buckets.
    void Share(SharedBuckets& shared, std::string name)
    {
        _shared = &shared;
        _name = std::move(name);
    }

    // Forgets buckets that are full again (they behave as new ones).
    void Prune(Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };

    double Level(const Bucket& bucket, Clock::time_point now) const;

    // Buckets are pruned once there are this many, so that many keys cost bounded memory.
    static constexpr std::size_t PruneAt = 4096;

    double _burst;
    double _perSecond;
    SharedBuckets* _shared = nullptr;
    std::string _name;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    std::size_t _pruneAt = PruneAt;
};

} // namespace quadlo::server::api
