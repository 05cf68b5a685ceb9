#include "server/api/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "server/api/SharedBuckets.h"

namespace quadlo::server::api {

double RateLimiter::Level(const Bucket& bucket, Clock::time_point now) const
{
    auto elapsed = std::chrono::duration<double>(now - bucket.filled).count();
    return std::min(_burst, bucket.tokens + std::max(0.0, elapsed) * _perSecond);
}

void RateLimiter::Share(SharedBuckets& shared, std::string name)
{
    _shared = &shared;
    _name = std::move(name);
    // A node takes this many tokens of a key at a time and hands them out itself: a user costs one
    // Redis call per lease, not per request (the user limit is checked under the game lock), and
    // at most a lease per node goes unused (the limit only gets a little stricter). Small limits
    // (registrations, chat, aims) stay exact.
    _leaseSize = std::max(1, static_cast<int>(std::floor(std::min(_burst / 16, _perSecond / 4))));
}

std::optional<std::chrono::seconds> RateLimiter::TakeShared(const std::string& key, Clock::time_point now,
                                                            bool& reached)
{
    if (_leaseSize > 1) {
        std::lock_guard lock(_mutex);
        auto it = _leases.find(key);
        if (it != _leases.end() && it->second.tokens > 0 && now - it->second.taken < LeaseLife) {
            --it->second.tokens;
            reached = true;
            return std::nullopt;
        }
    }
    auto grant = _shared->Take(_name, key, _burst, _perSecond, _leaseSize);
    if (!grant)
        return std::nullopt; // unreachable: the node's own buckets decide
    reached = true;
    if (grant->tokens == 0)
        return grant->wait;
    if (_leaseSize > 1) {
        std::lock_guard lock(_mutex);
        _leases[key] = Lease{grant->tokens - 1, now};
        if (_leases.size() >= _pruneLeasesAt) {
            std::erase_if(_leases, [&](const auto& entry) { return now - entry.second.taken >= LeaseLife; });
            _pruneLeasesAt = std::max(PruneAt, 2 * _leases.size());
        }
    }
    return std::nullopt;
}

std::optional<std::chrono::seconds> RateLimiter::Take(const std::string& key, Clock::time_point now)
{
    if (_burst <= 0)
        return std::nullopt;
    if (_shared) {
        bool reached = false;
        auto wait = TakeShared(key, now, reached);
        if (reached)
            return wait;
    }
    std::lock_guard lock(_mutex);
    auto [it, made] = _buckets.try_emplace(key, Bucket{_burst, now});
    auto& bucket = it->second;
    auto level = Level(bucket, now);
    bucket.filled = now;
    if (level >= 1) {
        bucket.tokens = level - 1;
        if (made && _buckets.size() >= _pruneAt) {
            for (auto i = _buckets.begin(); i != _buckets.end();)
                i = i != it && Level(i->second, now) >= _burst ? _buckets.erase(i) : std::next(i);
            // Many keys in use at once: prune again only once their number has doubled.
            _pruneAt = std::max(PruneAt, 2 * _buckets.size());
        }
        return std::nullopt;
    }
    bucket.tokens = level;
    if (_perSecond <= 0)
        return std::chrono::seconds(24 * 3600);
    return std::chrono::seconds(static_cast<std::int64_t>(std::ceil((1 - level) / _perSecond)));
}

void RateLimiter::Prune(Clock::time_point now)
{
    std::lock_guard lock(_mutex);
    for (auto it = _buckets.begin(); it != _buckets.end();)
        it = Level(it->second, now) >= _burst ? _buckets.erase(it) : std::next(it);
    _pruneAt = std::max(PruneAt, 2 * _buckets.size());
}

} // namespace quadlo::server::api
