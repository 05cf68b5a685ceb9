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

private:
    World& _world;
    std::uint64_t _commitsBefore = 0;
    bool _held = true;
};

} // namespace quadlo::server::game
