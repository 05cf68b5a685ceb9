/*
 * Keeps each user's open sockets and a queue of notices on their way to them. A notice goes from
 * Notify through Seal, which stamps it with a commit number, to Flush, which sends it once that
 * commit is durable; Deliver skips the queue. One mutex guards the socket tables and the queue,
 * while sockets and cluster callbacks are called outside it. Every Add needs a Remove for the same
 * socket, since closing alone leaves its cluster id in place.
 */
#include "server/push/PushHub.h"

#include <algorithm>

#include "server/Log.h"

namespace quadlo::server::push {

void PushHub::Add(const std::string& userId, const std::shared_ptr<ISocket>& socket)
{
    std::vector<std::shared_ptr<ISocket>> evicted;
    std::string id;
    {
        std::lock_guard lock(_mutex);
        auto& list = _sockets[userId];
        list.push_back(socket);
        ++_count;
        // The new socket sits at the back, so those cut from the front are the oldest: with a cap
        // of 3 and 4 sockets, extra is 1 and the first one goes.
        if (_perUser > 0 && list.size() > _perUser) {
            auto extra = list.size() - _perUser;
            evicted.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(extra));
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(extra));
            _count -= extra;
        }
        if (_shared && _perUser > 0) {
            id = _shared->node + ":" + std::to_string(++_lastId);
            _ids[socket.get()] = id;
            _byId[id] = socket;
        }
    }
    // Closed after the lock is gone: a Close that led back into Remove would deadlock on the
    // non-recursive _mutex.
    for (auto& old : evicted)
        old->Close();
    if (id.empty())
        return;
    // The user's sockets on the other nodes count too: the oldest beyond the cap close wherever they are.
    auto beyond = _shared->claim(userId, id, _perUser);
    {
        std::lock_guard lock(_mutex);
        // Warns just when the shared count becomes unreachable; the next claim that succeeds
        // resets the flag.
        if (!beyond != _sharedAway) {
            _sharedAway = !beyond;
            if (_sharedAway)
                log::Warn("shared-sockets-unreachable", {{"perUser", _perUser}});
        }
    }
    // On node a, the id a:7 is closed here, while b:7 is passed on to its holder.
    for (const auto& other : beyond.value_or(std::vector<std::string>{}))
        if (other.starts_with(_shared->node + ":"))
            CloseById(other);
        else
            _shared->closeElsewhere(other);
}

void PushHub::CloseById(const std::string& id)
{
    std::shared_ptr<ISocket> socket;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _byId.find(id); it != _byId.end())
            socket = it->second.lock();
    }
    if (socket)
        socket->Close();
}

void PushHub::Remove(const std::string& userId, const ISocket* socket)
{
    std::string id;
    {
        std::lock_guard lock(_mutex);
        // Looked up apart from the list below, because a socket evicted by Add has left the list
        // but still holds its id.
        if (auto known = _ids.find(socket); known != _ids.end()) {
            id = std::move(known->second);
            _ids.erase(known);
            _byId.erase(id);
        }
        if (auto it = _sockets.find(userId); it != _sockets.end()) {
            auto& list = it->second;
            auto found = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == socket; });
            if (found != list.end()) {
                list.erase(found);
                --_count;
                // No empty list may stay: IsOnline and Notify take the mere presence of the key as
                // an open socket.
                if (list.empty())
                    _sockets.erase(it);
            }
        }
    }
    Release(userId, id);
}

void PushHub::Release(const std::string& userId, const std::string& id)
{
    if (!id.empty() && _shared)
        _shared->release(userId, id);
}

void PushHub::Notify(const std::string& userId, const wire::PubSubEvent& event)
{
    std::lock_guard lock(_mutex);
    if (_relay || _sockets.count(userId))
        _pending.push_back({userId, event});
}

bool PushHub::Seal(std::uint64_t commits)
{
    std::lock_guard lock(_mutex);
    bool sealed = false;
    // Unsealed notices form the tail of the queue, so the walk from the back stops at the first
    // sealed one: Seal(8) turns 5, 5, unsealed, unsealed into 5, 5, 8, 8.
    for (auto it = _pending.rbegin(); it != _pending.rend() && it->commits == Unsealed; ++it) {
        it->commits = commits;
        sealed = true;
    }
    return sealed;
}

void PushHub::Flush(std::uint64_t durable)
{
    std::lock_guard flushing(_flushMutex);
    std::vector<Pending> pending;
    {
        std::lock_guard lock(_mutex);
        // With durable at 6, a queue sealed 5, 5, 8 gives up the first two. An unsealed notice
        // holds back itself and what follows, except under the default durable, which empties the
        // queue.
        while (!_pending.empty() && (durable == UINT64_MAX || _pending.front().commits <= durable)) {
            pending.push_back(std::move(_pending.front()));
            _pending.pop_front();
        }
        if (pending.empty())
            return;
    }
    std::vector<std::shared_ptr<ISocket>> targets;
    for (const auto& notice : pending) {
        targets.clear();
        {
            std::lock_guard lock(_mutex);
            if (auto it = _sockets.find(notice.userId); it != _sockets.end())
                targets = it->second;
        }
        if (targets.empty() && !_relay)
            continue;
        auto text = wire::Encode(notice.event);
        for (auto& socket : targets)
            socket->Send(text);
        if (_relay)
            _relay(notice.userId, text);
    }
}

void PushHub::Deliver(const std::string& userId, const std::string& text)
{
    std::vector<std::shared_ptr<ISocket>> targets;
    {
        std::lock_guard lock(_mutex);
        auto it = _sockets.find(userId);
        if (it == _sockets.end())
            return;
        targets = it->second;
    }
    for (auto& socket : targets)
        socket->Send(text);
}

void PushHub::Notify(const std::string& userId, wire::PubSubEventType type, float paramFloat, std::string aboutUser)
{
    Notify(userId, wire::PubSubEvent{static_cast<std::int32_t>(type), paramFloat, std::move(aboutUser)});
}

std::size_t PushHub::OpenSockets() const
{
    std::lock_guard lock(_mutex);
    return _count;
}

bool PushHub::IsOnline(const std::string& userId) const
{
    std::lock_guard lock(_mutex);
    return _sockets.count(userId) > 0;
}

void PushHub::CloseAll()
{
    std::vector<std::shared_ptr<ISocket>> all;
    {
        std::lock_guard lock(_mutex);
        for (auto& [_, list] : _sockets)
            all.insert(all.end(), list.begin(), list.end());
    }
    for (auto& socket : all)
        socket->Close();
}

} // namespace quadlo::server::push
