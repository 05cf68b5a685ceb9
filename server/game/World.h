#pragma once
// What every game service shares: the database, the clock, the catalogues, the push hub and
// the one lock under which game state changes. Services expect the caller to hold `lock`.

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
    std::int64_t botAfterNs = 8'000'000'000;
    std::int64_t warmUpNs = 6'000'000'000;
    bool devStore = false;
    std::int64_t shopAdAmount = 100;
    int shopAdsPerDay = 5;

    // Clocks of client and server differ by the client's measured offset error.
    std::int64_t graceNs = 1'000'000'000;
    // A queue or challenge entry whose polls stopped this long ago has left.
    std::int64_t pollLapseNs = 5'000'000'000;
    std::int64_t sessionIdleNs = 24LL * 3600 * 1'000'000'000;
    std::int64_t challengeLifeNs = 25LL * 3600 * 1'000'000'000;
    std::int64_t freeGoldEveryNs = 4LL * 3600 * 1'000'000'000;
    std::int64_t freeGoldEarlyNs = 60LL * 1'000'000'000;
    std::int64_t freeGoldAmount = 100;
    std::int64_t startGold = 1000;
    int timeoutsToLose = 3;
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
