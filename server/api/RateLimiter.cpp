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

std::optional<std::chrono::seconds> RateLimiter::Take(const std::string& key, Clock::time_point now)
{
    if (_burst <= 0)
        return std::nullopt;
    if (_shared)
        if (auto wait = _shared->Take(_name, key, _burst, _perSecond))
            return *wait > std::chrono::seconds::zero() ? std::optional(*wait) : std::nullopt;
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
