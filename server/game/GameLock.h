#pragma once
// Holds World::lock for a scope. Push notices queued while it is held go out once it is released,
// so that a user's many sockets never slow down everyone else's requests. A scope that committed
// changes waits, after releasing the lock, until they are on disk (one sync shared with every
// scope that committed meanwhile), so what is answered after it survives a crash.

#include <cstdint>

namespace quadlo::server::game {

struct World;

class GameLock {
public:
    explicit GameLock(World& world);
    ~GameLock();
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;

    // Releases the lock early, waits for its commits to be durable and sends the queued notices.
    void Unlock();

    // While on, scopes of this thread neither wait for their commits nor send their notices: they
    // leave that to whoever takes the count from TakeDeferred (a request's answer, through the
    // Settler), so that a network thread does not block on the disk.
    static void DeferDurability(bool on);
    // The commits this thread's scopes left to wait for since the last call; 0 for none.
    static std::uint64_t TakeDeferred();

private:
    World& _world;
    std::uint64_t _commitsBefore = 0;
    bool _held = true;
};

} // namespace quadlo::server::game
