#pragma once
// What every game service shares: the database, the clock, the catalogues, the push hub and
// the writer's lock. Services expect the caller to hold `lock`, unless they say otherwise.
//
// Locks are taken in this order, never against it, so no two threads wait for each other:
//   1. a match's own lock (Matches), at most one at a time: held for a whole change of the match;
//   2. `lock`, the writer: the write connection, the accounts, gold, matchmaking and friends, and
//      the order of push notices; a match's change holds it only for its transaction;
//   3. locks that guard one structure and take no other lock while held (the map of matches, the
//      sessions, the scheduler, the push hub, the readers, the bots' ids, the random source).
// So nothing that holds `lock` waits for a match's lock; Matches::Create, Restore and Adopt, called
// under `lock`, only add matches nobody holds yet.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace quadlo::server::store {
class Database;
}
namespace quadlo::server::push {
class PushHub;
}

namespace quadlo::server::game {

class Catalogue;
class Clock;
class Random;
class Scheduler;

struct Rules {
    int minBuild = 203;
    std::chrono::nanoseconds botAfter = std::chrono::seconds(8);
    std::chrono::nanoseconds warmUp = std::chrono::seconds(6);
    bool devStore = false;
    std::int64_t shopAdAmount = 100;
    int shopAdsPerDay = 5;

    // Clocks of client and server differ by the client's measured offset error.
    std::chrono::nanoseconds grace = std::chrono::seconds(1);
    // A queue or challenge entry whose polls stopped this long ago has left.
    std::chrono::nanoseconds pollLapse = std::chrono::seconds(5);
    std::chrono::nanoseconds sessionIdle = std::chrono::hours(24);
    std::chrono::nanoseconds challengeLife = std::chrono::hours(25);
    std::chrono::nanoseconds freeGoldEvery = std::chrono::hours(4);
    std::chrono::nanoseconds freeGoldEarly = std::chrono::seconds(60);
    std::int64_t freeGoldAmount = 100;
    std::int64_t startGold = 1000;
    int timeoutsToLose = 3;
    // Other nodes change the same database: cached records are checked against it.
    bool sharedStore = false;
};

struct World {
    store::Database& db;
    Clock& clock;
    Scheduler& scheduler;
    const Catalogue& catalogue;
    push::PushHub& hub;
    Random& random;
    Rules rules;
    std::mutex lock;
};

} // namespace quadlo::server::game
