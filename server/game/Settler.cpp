/*
 * Passes answers through one queue and one thread, which for each waits for its commits, flushes
 * the notices up to them and then runs the callback. That single thread is what keeps the answers
 * in order, so a slow callback delays those behind it.
 */
#include "server/game/Settler.h"

#include "server/Log.h"
#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

// The thread starts inside the initialiser list and uses the mutex, condition and queue at once,
// so _thread must stay the last member declared.
Settler::Settler(World& world) : _world(world), _thread([this] { Loop(); })
{}

Settler::~Settler()
{
    Stop();
}

void Settler::After(std::uint64_t commits, std::function<void()> then)
{
    std::lock_guard lock(_mutex);
    _queue.push_back({commits, std::move(then)});
    _ready.notify_one();
}

void Settler::Stop()
{
    {
        std::lock_guard lock(_mutex);
        if (_stopped)
            return;
        _stopped = true;
        _ready.notify_all();
    }
    if (_thread.joinable())
        _thread.join();
}

void Settler::Loop()
{
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [this] { return _stopped || !_queue.empty(); });
            // Tests the queue, not _stopped, so that a stop still hands on what is queued.
            if (_queue.empty())
                return;
            next = std::move(_queue.front());
            _queue.pop_front();
        }
        // A throw skips the remaining steps of this answer only; the loop goes on with the next.
        try {
            _world.db.WaitDurable(next.commits);
            // Only the notices up to this answer's commits: a later change's notices go out after
            // its own answer, as they were handled.
            _world.hub.Flush(next.commits);
            next.then();
        } catch (const std::exception& e) {
            log::Error("settle-failed", {{"error", e.what()}});
        }
    }
}

} // namespace quadlo::server::game
