#pragma once
// The open push sockets of every user. Sending never blocks: each socket queues its own writes.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/PubSub.h"

namespace quadlo::server::push {

class ISocket {
public:
    virtual ~ISocket() = default;
    // Queues one text message; thread-safe.
    virtual void Send(std::string text) = 0;
    // Starts a normal close; thread-safe.
    virtual void Close() = 0;
};

class PushHub {
public:
    // A user's sockets beyond `perUser` close, the oldest first (0: no limit).
    void SetSocketsPerUser(std::size_t perUser) { _perUser = perUser; }

    // Where notices also go when other nodes hold sockets too (set before serving): every
    // notice is queued then, whether or not this node holds a socket of its user.
    using Relay = std::function<void(const std::string& userId, const std::string& text)>;
    void SetRelay(Relay relay) { _relay = std::move(relay); }
    // A notice another node made: straight to this node's sockets of the user. Thread-safe.
    void Deliver(const std::string& userId, const std::string& text);

    // A user's sockets counted across the nodes of a cluster (set before serving): `claim` adds one
    // and answers the ids of those beyond the cap, oldest first (none when it cannot be asked, and
    // then only this node's count holds); `release` forgets one; `closeElsewhere` asks the node
    // holding one to close it. Ids are this node's `node` name, ':' and a number.
    struct SharedSockets {
        std::string node;
        std::function<std::optional<std::vector<std::string>>(const std::string& userId, const std::string& id,
                                                              std::size_t perUser)>
            claim;
        std::function<void(const std::string& userId, const std::string& id)> release;
        std::function<void(const std::string& id)> closeElsewhere;
    };
    void SetSharedSockets(SharedSockets shared) { _shared = std::move(shared); }
    // Closes this node's socket `id` (another node's claim put it beyond its user's cap). Thread-safe.
    void CloseById(const std::string& id);

    void Add(const std::string& userId, const std::shared_ptr<ISocket>& socket);
    void Remove(const std::string& userId, const ISocket* socket);

    // Queues the notice for every socket of the user; Flush sends it. A user without sockets
    // misses it (the client's polling repairs that). Cheap: called under the game lock.
    void Notify(const std::string& userId, const wire::PubSubEvent& event);
    void Notify(const std::string& userId, wire::PubSubEventType type, float paramFloat = 0,
                std::string aboutUser = {});
    // Marks the notices queued so far as belonging to state up to commit `commits`; true when
    // there were any.
    bool Seal(std::uint64_t commits);
    // Sends the queued notices in the order they were queued (after the game lock is released),
    // stopping at the first one whose state is not yet durable (sealed past `durable`): a
    // notice never tells of a change that a crash could still undo.
    void Flush(std::uint64_t durable = UINT64_MAX);

    std::size_t OpenSockets() const;
    bool IsOnline(const std::string& userId) const;

    // Closes every socket (graceful stop).
    void CloseAll();

private:
    struct Pending {
        std::string userId;
        wire::PubSubEvent event;
        std::uint64_t commits = Unsealed;
    };
    static constexpr std::uint64_t Unsealed = UINT64_MAX;

    // Forgets a socket's id among the user's sockets on every node (outside _mutex).
    void Release(const std::string& userId, const std::string& id);

    mutable std::mutex _mutex;
    std::unordered_map<std::string, std::vector<std::shared_ptr<ISocket>>> _sockets;
    std::size_t _count = 0;
    std::size_t _perUser = 0;
    Relay _relay;
    std::optional<SharedSockets> _shared;
    std::unordered_map<const ISocket*, std::string> _ids; // with _shared: each socket's id
    std::unordered_map<std::string, std::weak_ptr<ISocket>> _byId;
    std::uint64_t _lastId = 0;
    bool _sharedAway = false;
    std::deque<Pending> _pending;
    std::mutex _flushMutex; // one flush at a time keeps the order of notices
};

} // namespace quadlo::server::push
