/*
 * Carries notices and close requests between nodes over one Redis channel, and keeps each user's
 * socket ids in a Redis sorted set so that a cap can hold across nodes. It uses two connections,
 * because a subscribed one is taken up by its incoming messages. The reader thread owns the first
 * and reconnects until Stop; Publish and Command share the second, opened on first use and guarded
 * by _publishMutex. Messages travel as node, user and text, split by newlines, and a node skips
 * its own.
 */
#include "server/push/RedisRelay.h"

#include <hiredis/hiredis.h>
#include <pthread.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>

#include "server/Log.h"

namespace quadlo::server::push {

namespace {

constexpr auto ConnectTimeout = std::chrono::seconds(2);
constexpr auto RetryPause = std::chrono::milliseconds(200);

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Among the notices, a request to close a socket (the text is its id); no user has this id.
constexpr std::string_view CloseSocket = "!close";

// KEYS[1]: the user's sockets; ARGV: the new socket's id, the cap. Answers the ids put beyond it.
constexpr const char* ClaimScript = R"(
local order = redis.call('INCR', 'quadlo:sockets:order')
redis.call('ZADD', KEYS[1], order, ARGV[1])
redis.call('EXPIRE', KEYS[1], 86400)
local beyond = redis.call('ZCARD', KEYS[1]) - tonumber(ARGV[2])
if beyond <= 0 then
  return {}
end
local old = redis.call('ZRANGE', KEYS[1], 0, beyond - 1)
redis.call('ZREMRANGEBYRANK', KEYS[1], 0, beyond - 1)
return old
)";

std::string SocketsKey(const std::string& userId)
{
    return "quadlo:sockets:" + userId;
}

} // namespace

// Parts the URL leaves out keep the defaults of Endpoint; another scheme or a bad port gives no
// endpoint at all. An authority of :pw@db:6380 yields password pw, host db and port 6380.
std::optional<RedisRelay::Endpoint> RedisRelay::Parse(std::string_view url)
{
    constexpr std::string_view Scheme = "redis://";
    if (!url.starts_with(Scheme))
        return std::nullopt;
    url.remove_prefix(Scheme.size());
    Endpoint endpoint;
    auto slash = url.find('/');
    auto authority = url.substr(0, slash);
    if (slash != std::string_view::npos && slash + 1 < url.size())
        endpoint.channel = std::string(url.substr(slash + 1));
    // The last '@' ends the credentials, so a password may contain one. A user name is dropped,
    // and without a colon no password is set.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        auto user = authority.substr(0, at);
        if (auto colon = user.find(':'); colon != std::string_view::npos)
            endpoint.password = std::string(user.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        auto port = authority.substr(colon + 1);
        int value = 0;
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text must be a number: 63x stops early, an empty port fails to parse, and
        // 70000 is out of range.
        if (error != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535)
            return std::nullopt;
        endpoint.port = value;
        authority = authority.substr(0, colon);
    }
    if (!authority.empty())
        endpoint.host = std::string(authority);
    return endpoint;
}

std::string RedisRelay::Redacted(std::string_view url)
{
    std::string out(url);
    auto start = out.find("://");
    if (start == std::string::npos)
        return out;
    start += 3;
    auto end = out.find('/', start);
    // Searched backwards from the end of the authority, so an '@' in the channel name is not taken
    // for the end of the credentials.
    auto at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at == std::string::npos || at < start)
        return out;
    auto colon = out.find(':', start);
    // Masks what lies between the first colon and the '@': u:pw@db becomes u:***@db. In u@db:6380
    // the colon comes after the '@', so nothing is replaced.
    if (colon != std::string::npos && colon < at)
        out.replace(colon + 1, at - colon - 1, "***");
    return out;
}

RedisRelay::RedisRelay(Endpoint endpoint, std::string node, Deliver deliver)
    : _endpoint(std::move(endpoint)), _node(std::move(node)), _deliver(std::move(deliver))
{}

RedisRelay::~RedisRelay()
{
    // The reader thread uses the members, so it must be joined before they go; it frees its own
    // connection.
    Stop();
    if (_publisher)
        redisFree(_publisher);
}

redisContext* RedisRelay::Connect() const
{
    // Limits the connect alone. Later reads have no time limit, which the reader relies on, as a
    // channel may stay quiet for long.
    timeval timeout{static_cast<time_t>(ConnectTimeout.count()), 0};
    redisContext* context = redisConnectWithTimeout(_endpoint.host.c_str(), _endpoint.port, timeout);
    // hiredis reports most failures in a context that still has to be freed. On success the caller
    // owns the context.
    if (!context || context->err) {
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

void RedisRelay::Start()
{
    // Reset before the thread exists, or a Start after a Stop would end its loop at once.
    _stopping = false;
    _thread = std::thread([this] {
        // Named for top -H and for the cluster benchmark, which reads its share of the node's time.
        pthread_setname_np(pthread_self(), "quadlo-relay");
        Read();
    });
}

void RedisRelay::Stop()
{
    if (!_thread.joinable())
        return;
    // Set before the lock is taken: either the reader's connection is already visible below, or
    // the reader stores it later and then sees the flag itself. A connect or retry pause under way
    // is not cut short; the join waits for it.
    _stopping = true;
    {
        // Wakes the reader from its blocking read.
        std::lock_guard lock(_readerMutex);
        // Only shut down, not freed: the reader still owns the context and frees it once its read
        // has failed.
        if (_reader)
            shutdown(_reader->fd, SHUT_RDWR);
    }
    _thread.join();
}

void RedisRelay::Read()
{
    // Keeps an outage to one warning, however many retries it takes; a successful subscription
    // resets it.
    bool warned = false;
    while (!_stopping) {
        redisContext* context = Connect();
        if (context) {
            Reply reply(static_cast<redisReply*>(
                redisCommand(context, "SUBSCRIBE %b", _endpoint.channel.data(), _endpoint.channel.size())));
            if (!reply || reply->type == REDIS_REPLY_ERROR) {
                redisFree(context);
                context = nullptr;
            }
        }
        if (!context) {
            if (!warned)
                log::Warn("relay-unreachable", {{"host", _endpoint.host}, {"port", _endpoint.port}});
            warned = true;
            std::this_thread::sleep_for(RetryPause);
            continue;
        }
        {
            std::lock_guard lock(_readerMutex);
            _reader = context;
        }
        // Stop may have run before _reader was set and found nothing to shut down; without this
        // check the read below could block and the join would hang.
        if (_stopping)
            shutdown(context->fd, SHUT_RDWR);
        warned = false;
        _subscribed = true;
        log::Info("relay-subscribed", {{"channel", _endpoint.channel}});
        for (;;) {
            void* raw = nullptr;
            // Blocks until the next message; fails when the connection breaks or Stop shuts it
            // down.
            if (redisGetReply(context, &raw) != REDIS_OK)
                break;
            Reply message(static_cast<redisReply*>(raw));
            // A channel message is an array of kind, channel and payload; other replies are
            // skipped.
            if (message->type != REDIS_REPLY_ARRAY || message->elements != 3 ||
                message->element[2]->type != REDIS_REPLY_STRING)
                continue;
            std::string_view payload(message->element[2]->str, message->element[2]->len);
            // node \n user \n notice
            auto first = payload.find('\n');
            // Only the first two newlines split, so the text may hold more, but a node name or
            // user id may not. From a\nbob\nhi, node b delivers hi to bob, while node a drops it
            // as its own.
            auto second = first == std::string_view::npos ? first : payload.find('\n', first + 1);
            if (second == std::string_view::npos || payload.substr(0, first) == _node)
                continue;
            if (payload.substr(first + 1, second - first - 1) == CloseSocket) {
                if (_close)
                    _close(std::string(payload.substr(second + 1)));
                continue;
            }
            ++_received;
            _deliver(std::string(payload.substr(first + 1, second - first - 1)),
                     std::string(payload.substr(second + 1)));
        }
        _subscribed = false;
        {
            // Cleared under the lock before the free, so that Stop cannot touch a freed context.
            std::lock_guard lock(_readerMutex);
            _reader = nullptr;
        }
        redisFree(context);
        if (!_stopping)
            log::Warn("relay-disconnected", {{"channel", _endpoint.channel}});
    }
}

void RedisRelay::Publish(const std::string& userId, const std::string& text)
{
    std::string payload;
    payload.reserve(_node.size() + userId.size() + text.size() + 2);
    payload.append(_node).append(1, '\n').append(userId).append(1, '\n').append(text);
    std::lock_guard lock(_publishMutex);
    // The kept connection may have died since its last use, so one failure leads to a fresh
    // connection and a second try. If connecting itself fails, the text is dropped rather than
    // queued.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_publisher)
            _publisher = Connect();
        if (!_publisher)
            break;
        Reply reply(static_cast<redisReply*>(redisCommand(_publisher, "PUBLISH %b %b", _endpoint.channel.data(),
                                                          _endpoint.channel.size(), payload.data(), payload.size())));
        if (reply && reply->type != REDIS_REPLY_ERROR) {
            ++_published;
            return;
        }
        redisFree(_publisher); // broken: connect again once
        _publisher = nullptr;
    }
    // Counts each loss but warns only at the first.
    if (_dropped++ == 0)
        log::Warn("relay-publish-failed", {{"host", _endpoint.host}, {"port", _endpoint.port}});
}

void RedisRelay::ReplyDeleter::operator()(void* reply) const
{
    freeReplyObject(reply);
}

std::unique_ptr<void, RedisRelay::ReplyDeleter> RedisRelay::Command(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    // The arrays point into args, which must outlive the call and hold at least the command name.
    // Explicit lengths let arguments contain any bytes.
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    std::lock_guard lock(_publishMutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_publisher)
            _publisher = Connect();
        if (!_publisher)
            break;
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(_publisher, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        // The caller takes ownership of the reply; null stands for both an unreachable server and
        // a refused command.
        if (reply && reply->type != REDIS_REPLY_ERROR)
            return std::unique_ptr<void, ReplyDeleter>(reply);
        if (reply) {
            // The command itself failed: the connection is fine.
            log::Error("relay-command-failed",
                       {{"command", args.front()}, {"error", std::string(reply->str, reply->len)}});
            freeReplyObject(reply);
            return nullptr;
        }
        redisFree(_publisher); // broken: connect again once
        _publisher = nullptr;
    }
    return nullptr;
}

std::optional<std::vector<std::string>> RedisRelay::Claim(const std::string& userId, const std::string& socketId,
                                                          std::size_t perUser)
{
    // Redis runs the script as one step, so claims from two nodes cannot interleave. The score
    // comes from a shared counter, so rank follows claim order without comparing clocks. With a
    // cap of 3 and 5 ids, beyond is 2: ranks 0 and 1 are removed and returned.
    auto raw = Command({"EVAL", ClaimScript, "1", SocketsKey(userId), socketId, std::to_string(perUser)});
    auto* reply = static_cast<redisReply*>(raw.get());
    // No value means the count could not be had, unlike an empty list, which means nobody is over
    // the cap; PushHub::Add tells the two apart.
    if (!reply || reply->type != REDIS_REPLY_ARRAY)
        return std::nullopt;
    std::vector<std::string> beyond;
    for (std::size_t i = 0; i < reply->elements; ++i)
        if (reply->element[i]->type == REDIS_REPLY_STRING)
            beyond.emplace_back(reply->element[i]->str, reply->element[i]->len);
    return beyond;
}

void RedisRelay::Release(const std::string& userId, const std::string& socketId)
{
    // Harmless for an id that a claim has already removed: ZREM ignores missing members.
    Command({"ZREM", SocketsKey(userId), socketId});
}

void RedisRelay::CloseElsewhere(const std::string& socketId)
{
    // The marker takes the user's place and the id the text's. Since Read drops its own node's
    // messages, this cannot close a socket held here.
    Publish(std::string(CloseSocket), socketId);
}

} // namespace quadlo::server::push
