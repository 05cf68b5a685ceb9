#include "server/game/GameLock.h"

#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

GameLock::GameLock(World& world) : _world(world)
{
    _world.lock.lock();
    _commitsBefore = _world.db.Commits();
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
    auto& db = _world.db;
    auto commits = db.Commits();
    bool committed = commits != _commitsBefore;
    if (committed)
        db.Written(commits);
    bool notices = _world.hub.Seal(commits);
    _world.lock.unlock();
    // Notices of this scope may tell of another scope's commit that is still being synced.
    if (committed || notices)
        db.WaitDurable(commits);
    _world.hub.Flush(db.Durable());
}

} // namespace quadlo::server::game
