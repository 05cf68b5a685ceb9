/*
 * Takes tokens from buckets kept in Redis, so that several nodes draw on one limit. Take picks a
 * link from a small pool, connects it on first use and runs a Lua script that refills, takes and
 * stores in one atomic step, timed by the clock of Redis rather than of the node. Any failure
 * closes the link, starts a pause shared by the whole pool and yields no grant, on which
 * RateLimiter falls back to its own buckets.
 */
#include "server/api/SharedBuckets.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "server/Log.h"

namespace quadlo::server::api {

namespace {

// Short, so that a Redis that hangs costs a request little before the node's own buckets take over.
constexpr auto Timeout = std::chrono::milliseconds(250);
constexpr auto RetryPause = std::chrono::seconds(1);

// KEYS[1]: the bucket; ARGV: burst, tokens a second, seconds to keep an untouched bucket, tokens
// wanted. Answers the tokens taken (up to those wanted, at least one when there is one) and, when
// none was there, the whole seconds until the next one.
constexpr const char* TakeScript = R"(
local t = redis.call('TIME')
local now = tonumber(t[1]) + tonumber(t[2]) / 1000000
local burst = tonumber(ARGV[1])
local rate = tonumber(ARGV[2])
local b = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens = tonumber(b[1])
local at = tonumber(b[2])
if tokens == nil or at == nil then
  tokens = burst
  at = now
end
tokens = math.min(burst, tokens + math.max(0, now - at) * rate)
local taken = math.min(tonumber(ARGV[4]), math.floor(tokens))
local wait = 0
if taken >= 1 then
  tokens = tokens - taken
elseif rate > 0 then
  taken = 0
  wait = math.ceil((1 - tokens) / rate)
else
  taken = 0
  wait = 86400
end
redis.call('HSET', KEYS[1], 'tokens', string.format('%.17g', tokens), 'at', string.format('%.17g', now))
redis.call('EXPIRE', KEYS[1], ARGV[3])
return {taken, wait}
)";

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Seventeen significant digits bring a double back exactly when the script parses it; the longest
// such text fits the 32 characters.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Steady time as a plain integer, so that the retry time is untouched by changes to the wall
// clock.
std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SharedBuckets::SharedBuckets(push::RedisRelay::Endpoint endpoint) : _endpoint(std::move(endpoint))
{}

// Takes no link's mutex, so no Take may still be running.
SharedBuckets::~SharedBuckets()
{
    for (auto& link : _links)
        if (link.context)
            redisFree(link.context);
}

redisContext* SharedBuckets::Connect() const
{
    // The whole timeout goes into the microseconds field (250000 here), so it must stay below one
    // second.
    timeval timeout{0, static_cast<suseconds_t>(std::chrono::microseconds(Timeout).count())};
    redisContext* context = redisConnectWithTimeout(_endpoint.host.c_str(), _endpoint.port, timeout);
    // hiredis can return a context that carries an error; it still has to be freed. The same
    // timeout then bounds each later command.
    if (!context || context->err || redisSetTimeout(context, timeout) != REDIS_OK) {
        if (context)
            redisFree(context);
        return nullptr;
    }
    if (!_endpoint.password.empty()) {
        Reply reply(static_cast<redisReply*>(redisCommand(context, "AUTH %s", _endpoint.password.c_str())));
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            redisFree(context);
            return nullptr;
        }
    }
    return context;
}

// The caller holds the link's mutex. A link is dropped after a timeout too, since a late answer
// could otherwise be read as that of the next command. The warning is logged only on the change to
// away, not for each failed request.
void SharedBuckets::Failed(Link& link)
{
    if (link.context)
        redisFree(link.context);
    link.context = nullptr;
    _retryAt = SteadyNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(RetryPause).count();
    if (!_away.exchange(true))
        log::Warn("shared-limits-unreachable", {{"host", _endpoint.host}, {"port", _endpoint.port}});
}

std::optional<SharedBuckets::Grant> SharedBuckets::Take(const std::string& name, const std::string& key, double burst,
                                                        double perSecond, int wanted)
{
    // Checked before any lock, so during the pause requests neither queue for a link nor wait for
    // a timeout.
    if (SteadyNs() < _retryAt.load())
        return std::nullopt;
    auto& link = _links[_next++ % _links.size()];
    std::lock_guard lock(link.mutex);
    if (!link.context && !(link.context = Connect())) {
        Failed(link);
        return std::nullopt;
    }
    auto bucket = "quadlo:limit:" + name + ":" + key;
    // Kept until it would be full again: then it is the same as a new one.
    auto keep = perSecond > 0 ? static_cast<long long>(std::ceil(burst / perSecond)) + 1 : 86400LL;
    auto burstText = Number(burst);
    auto rateText = Number(perSecond);
    auto keepText = std::to_string(keep);
    // With a burst of 200 and 30 a second RateLimiter asks for 7; a bucket at 3.4 grants 3 and
    // keeps 0.4.
    auto wantedText = std::to_string(std::max(1, wanted));
    // The script is an argument, not part of the format, so its own percent signs are left alone;
    // %b passes the key by length.
    Reply reply(static_cast<redisReply*>(redisCommand(link.context, "EVAL %s 1 %b %s %s %s %s", TakeScript,
                                                      bucket.data(), bucket.size(), burstText.c_str(), rateText.c_str(),
                                                      keepText.c_str(), wantedText.c_str())));
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
        reply->element[0]->type != REDIS_REPLY_INTEGER || reply->element[1]->type != REDIS_REPLY_INTEGER) {
        if (reply && reply->type == REDIS_REPLY_ERROR)
            log::Error("shared-limits-failed", {{"error", std::string(reply->str, reply->len)}});
        Failed(link);
        return std::nullopt;
    }
    if (_away.exchange(false))
        log::Info("shared-limits-back", {{"host", _endpoint.host}, {"port", _endpoint.port}});
    return Grant{static_cast<int>(reply->element[0]->integer), std::chrono::seconds(reply->element[1]->integer)};
}

} // namespace quadlo::server::api
