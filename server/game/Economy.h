#pragma once
// Gold and skins: free gold, ad rewards, store purchases, buying and selecting cube skins.
// Callers hold World::lock; each operation is one transaction.

#include <cstdint>
#include <string>

#include "protocol/Account.h"
#include "server/game/Result.h"

namespace quadlo::server::game {

struct World;

class Economy {
public:
    explicit Economy(World& world) : _world(world) {}

    // +100 once 4 hours have passed since the last claim (a minute early is accepted); Conflict before.
    Status ClaimFree(const std::string& userId);
    // "shop": the configured amount, a few times a day; "game-won"/"game-lost": at most the stake
    // of the player's last finished match, once per match.
    Status AdReward(const std::string& userId, const wire::AdRewardRequest& request);
    // Credits the pack named by `id` once per store transaction id; Forbidden without --dev-store.
    Result<wire::Resources> Purchase(const std::string& userId, const wire::PurchasedRequest& request);

    // NotFound for a skin the catalogue lacks, ShortOfGold when short of gold; an owned skin costs nothing.
    Status BuyCube(const std::string& userId, int cubeId);
    // Owned skins only (Conflict otherwise).
    Status SelectCube(const std::string& userId, int cubeId);

    wire::Resources Resources(const std::string& userId);

private:
    World& _world;
};

} // namespace quadlo::server::game
