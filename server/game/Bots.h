#pragma once
// Server-side players for a player left alone in a queue: accounts with plausible nicknames
// and countries that play with the rules library's computer player, stronger on later stages,
// after a human-like pause.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "server/game/Match.h"

namespace quadlo::server::game {

struct Stage;
struct World;
class Accounts;

class Bots {
public:
    Bots(World& world, Accounts& accounts);

    // Loads the bot ids (at start, before serving).
    void Restore();
    // Thread-safe: matches ask it under their own lock.
    bool IsBot(const std::string& userId) const
    {
        std::lock_guard lock(_idsLock);
        return _ids.count(userId) > 0;
    }

    // An idle bot that can pay `fee` (creating one, or topping one up from the house, when
    // needed). Runs its own transaction; the caller holds World::lock.
    std::string Pick(std::int64_t fee);

    // How long the bot thinks in a turn of `turnNs`.
    std::int64_t ThinkingTime(std::int64_t turnNs);
    // Strength of the computer player on a stage, growing with the stage's place in the catalogue.
    int Strength(int stageRank, int stageCount) const;

    // A column for `player`; pure, safe to call without the lock.
    static int ChooseColumn(const Stage& stage, const std::vector<MatchMove>& moves, int player, int strength,
                            std::uint64_t seed);

private:
    std::string Create();

    World& _world;
    Accounts& _accounts;
    mutable std::mutex _idsLock;
    std::unordered_set<std::string> _ids;
};

} // namespace quadlo::server::game
