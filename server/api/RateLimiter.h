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
    // time given to Take then counts for the node's own buckets and its leases.
    void Share(SharedBuckets& shared, std::string name);

    // Forgets buckets that are full again (they behave as new ones).
    void Prune(Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };

    // Tokens taken from a shared bucket ahead of need, handed out here for up to LeaseLife. They
    // left the shared bucket when taken, so a lease never lets more through, however long it lives:
    // one that lapses unused only makes the limit stricter for a moment.
    struct Lease {
        int tokens = 0;
        Clock::time_point taken;
    };
    static constexpr auto LeaseLife = std::chrono::seconds(10);

    double Level(const Bucket& bucket, Clock::time_point now) const;
    // From the shared buckets; `reached` false when they could not be asked.
    std::optional<std::chrono::seconds> TakeShared(const std::string& key, Clock::time_point now, bool& reached);

    // Buckets are pruned once there are this many, so that many keys cost bounded memory.
    static constexpr std::size_t PruneAt = 4096;

    double _burst;
    double _perSecond;
    SharedBuckets* _shared = nullptr;
    std::string _name;
    int _leaseSize = 1;
    std::unordered_map<std::string, Lease> _leases;
    std::size_t _pruneLeasesAt = PruneAt;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    std::size_t _pruneAt = PruneAt;
};

} // namespace quadlo::server::api
