#include "server/game/GameLock.h"

#include "server/game/World.h"
#include "server/push/PushHub.h"

namespace quadlo::server::game {

GameLock::GameLock(World& world) : _world(world)
{
    _world.lock.lock();
}

GameLock::~GameLock()
{
    Unlock();
}

void GameLock::Unlock()
{
    if (!_held)
        return;
    _held = false;
    _world.lock.unlock();
    _world.hub.Flush();
}

} // namespace quadlo::server::game
