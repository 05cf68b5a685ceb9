/*
 * Guards World::lock for a scope and, after releasing it, waits for the disk and sends notices, or
 * leaves both to the thread's deferred count.
 */
#include "server/game/GameLock.h"

#include <algorithm>
#include <utility>

#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

thread_local bool tDefer = false;
thread_local std::uint64_t tDeferred = 0;

} // namespace

GameLock::GameLock(World& world) : _world(world)
{
    _world.lock.lock();
    // Read after taking the lock, so a later difference comes from this scope.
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
    if (committed || notices) {
        if (tDefer) {
            // One number stands for several scopes, so the highest is kept: after 7 and 9,
            // TakeDeferred returns 9.
            tDeferred = std::max(tDeferred, commits);
            return;
        }
        db.WaitDurable(commits);
    }
    _world.hub.Flush(db.Durable());
}

void GameLock::DeferDurability(bool on)
{
    tDefer = on;
}

std::uint64_t GameLock::TakeDeferred()
{
    return std::exchange(tDeferred, 0);
}

} // namespace quadlo::server::game
