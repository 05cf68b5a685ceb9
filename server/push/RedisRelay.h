#pragma once
// Carries push notices between the nodes of one cluster over Redis pub/sub. Every node publishes
// the notices it made on one channel and hands those of the other nodes to its own hub, so a
// notice reaches a user's sockets whichever node holds them. Redis keeps nothing: a notice
// published while it is down is lost, as one to a user without sockets is (the client's polls
// repair both).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct redisContext;

namespace quadlo::server::push {

class RedisRelay {
public:
    struct Endpoint {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::string password; // AUTH when not empty
        std::string channel = "quadlo:push";
    };
    // `redis://[:password@]host[:port][/channel]`; none for anything else.
    static std::optional<Endpoint> Parse(std::string_view url);
    // The URL with any password replaced by "***".
    static std::string Redacted(std::string_view url);

    using Deliver = std::function<void(const std::string& userId, const std::string& text)>;
    // `node`: this node's name; its own notices coming back are skipped. `deliver` runs on the
    // relay's reader thread.
    RedisRelay(Endpoint endpoint, std::string node, Deliver deliver);
    ~RedisRelay();
    RedisRelay(const RedisRelay&) = delete;
    RedisRelay& operator=(const RedisRelay&) = delete;

    // Subscribes on a thread of its own, connecting again whenever the connection breaks.
    void Start();
    void Stop();

    // Thread-safe; a notice that cannot be published is dropped and counted.
    void Publish(const std::string& userId, const std::string& text);

    // A user's push sockets on every node, counted in Redis in the order they opened (thread-safe):
    // adds socket `socketId` of `userId` and answers the ids of the oldest beyond `perUser`, which
    // it forgets; none when Redis cannot be reached.
    std::optional<std::vector<std::string>> Claim(const std::string& userId, const std::string& socketId,
                                                  std::size_t perUser);
    void Release(const std::string& userId, const std::string& socketId);
    // Asks every node to close socket `socketId`: the one holding it does (SetClose).
    void CloseElsewhere(const std::string& socketId);
    // What closes one of this node's sockets by id when another node asks; set before Start.
    void SetClose(std::function<void(const std::string& socketId)> close) { _close = std::move(close); }

    // The reader is subscribed now.
    bool Subscribed() const { return _subscribed.load(); }
    std::uint64_t Published() const { return _published.load(); }
    std::uint64_t Received() const { return _received.load(); }
    std::uint64_t Dropped() const { return _dropped.load(); }

private:
    redisContext* Connect() const;
    void Read();
    struct ReplyDeleter {
        void operator()(void* reply) const;
    };
    // Runs one command on the publishing connection (connecting again once); none when it fails.
    std::unique_ptr<void, ReplyDeleter> Command(const std::vector<std::string>& args);

    Endpoint _endpoint;
    std::string _node;
    Deliver _deliver;
    std::function<void(const std::string&)> _close;
    std::mutex _publishMutex;
    redisContext* _publisher = nullptr;
    std::mutex _readerMutex;
    redisContext* _reader = nullptr;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _subscribed{false};
    std::atomic<std::uint64_t> _published{0};
    std::atomic<std::uint64_t> _received{0};
    std::atomic<std::uint64_t> _dropped{0};
};

} // namespace quadlo::server::push
