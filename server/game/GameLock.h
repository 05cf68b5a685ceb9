#pragma once
// Holds World::lock for a scope. Push notices queued while it is held go out once it is released,
// so that a user's many sockets never slow down everyone else's requests.

namespace quadlo::server::game {

struct World;

class GameLock {
public:
    explicit GameLock(World& world);
    ~GameLock();
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;

    // Releases the lock early and sends the queued notices.
    void Unlock();

private:
    World& _world;
    bool _held = true;
};

} // namespace quadlo::server::game
