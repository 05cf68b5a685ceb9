/*
 * Pays out and takes gold, and lets players own and choose cube skins. The paying methods share
 * one path: check the claim against earlier rows, open a transaction, write the row that blocks a
 * repeat, move the gold with ledger::Change, then commit. Both writes sit in one transaction, so a
 * payment and its record stand or fall together. The checks run before the transaction opens, so
 * they hold only while the caller keeps other writers out.
 */
#include "server/game/Economy.h"

#include <algorithm>
#include <optional>

#include "server/Utf8.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/Ledger.h"
#include "server/game/World.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

constexpr std::int64_t DayNs = 24LL * 3600 * Clock::Second;

} // namespace

// A user without a row gets a default-constructed Resources rather than an error, so callers
// cannot tell an unknown id from this result.
wire::Resources Economy::Resources(const std::string& userId)
{
    wire::Resources resources;
    auto& query = _world.db.Query("SELECT gold, lastfreetime FROM users WHERE id = ?");
    query.Bind(1, userId);
    if (query.Step()) {
        resources.gold = query.Int(0);
        resources.lastfreetime = query.Int(1);
        query.Reset();
    }
    return resources;
}

Status Economy::ClaimFree(const std::string& userId)
{
    auto now = _world.clock.Now();
    auto last = Resources(userId).lastfreetime;
    // A lastfreetime of 0 means nothing was claimed yet and passes at once. With 4 hours and a
    // minute's allowance, a claim 3:59:00 after the last one passes and one at 3:58:59 is refused.
    if (last != 0 && now - last < (_world.rules.freeGoldEvery - _world.rules.freeGoldEarly).count())
        return Refuse(Refused::Conflict, "free gold is not due yet");
    store::Transaction transaction(_world.db);
    _world.db.Run("UPDATE users SET lastfreetime = ? WHERE id = ?", now, userId);
    ledger::Change(_world.db, userId, _world.rules.freeGoldAmount, ledger::FreeGold, "", now);
    transaction.Commit();
    return Done{};
}

Status Economy::AdReward(const std::string& userId, const wire::AdRewardRequest& request)
{
    auto now = _world.clock.Now();
    std::int64_t amount = 0;
    std::string matchId;
    if (request.name == "shop") {
        // The day is the 24 hours before now, not a calendar day, so each reward frees its place a
        // day after it was given.
        auto today = _world.db.QueryInt(
            "SELECT COUNT(*) FROM ad_rewards WHERE user_id = ? AND name = 'shop' AND time > ?", userId, now - DayNs);
        if (today.value_or(0) >= _world.rules.shopAdsPerDay)
            return Refuse(Refused::Conflict, "no more shop rewards today");
        amount = _world.rules.shopAdAmount;
    } else if (request.name == "game-won" || request.name == "game-lost") {
        if (request.amount <= 0)
            return Refuse(Refused::Invalid, "reward amount must be positive");
        // The third column is -1 for a draw, 1 for a win and 0 for a loss. Player b asking about a
        // match with winner = 1 compares 0 = 0 and gets 1. The -1 matches neither reward name
        // below.
        auto& last = _world.db.Query(
            "SELECT id, fee, CASE WHEN draw <> 0 THEN -1 WHEN (winner = 0) = (player_a = ?1) THEN 1 ELSE 0 END "
            "FROM matches WHERE over = 1 AND (player_a = ?1 OR player_b = ?1) ORDER BY ended DESC, created DESC LIMIT "
            "1");
        last.Bind(1, userId);
        if (!last.Step())
            return Refuse(Refused::Conflict, "no finished match to reward");
        matchId = last.Text(0);
        auto stake = last.Int(1);
        auto won = last.Int(2);
        last.Reset();
        // The game-over screen offers the video of the outcome: "game-won" after a win only,
        // "game-lost" after a loss only; a draw (or a called-off match) offers neither.
        if (won != (request.name == "game-won" ? 1 : 0))
            return Refuse(Refused::Conflict, "this reward is not for the outcome of the last match");
        if (_world.db.QueryInt("SELECT 1 FROM ad_rewards WHERE user_id = ? AND match_id = ?", userId, matchId))
            return Refuse(Refused::Conflict, "this match was rewarded already");
        // The client names the amount, so the stake caps it: asking 500 after a match with a stake
        // of 50 gives 50.
        amount = std::min<std::int64_t>(request.amount, stake);
    } else {
        return Refuse(Refused::Invalid, "unknown reward");
    }
    store::Transaction transaction(_world.db);
    // The row is written even for an amount of 0, as after a match without a stake, so that match
    // still counts as rewarded. Shop rewards store an empty match id.
    _world.db.Run("INSERT INTO ad_rewards (user_id, name, amount, match_id, time) VALUES (?, ?, ?, ?, ?)", userId,
                  request.name, amount, matchId, now);
    if (amount > 0)
        ledger::Change(_world.db, userId, amount, ledger::AdReward, request.name, now);
    transaction.Commit();
    return Done{};
}

// Reporting the same transaction again from the same account is not an error: nothing is credited
// and the current balance comes back, so a client that missed the first answer can repeat the
// request.
Result<wire::Resources> Economy::Purchase(const std::string& userId, const wire::PurchasedRequest& request)
{
    if (!_world.rules.devStore)
        return Refuse(Refused::Forbidden, "store receipts cannot be verified on this server");
    const auto* pack = _world.catalogue.FindPack(request.id);
    if (!pack)
        return Refuse(Refused::Invalid, "unknown gold pack");
    if (request.tId.empty() || request.tId.size() > 256)
        return Refuse(Refused::Invalid, "missing transaction id");
    auto& owner = _world.db.Query("SELECT user_id FROM purchases WHERE tid = ?");
    owner.Bind(1, request.tId);
    std::optional<std::string> ownerId;
    if (owner.Step())
        ownerId = owner.Text(0);
    owner.Reset();
    // A transaction is credited once, to the account that reported it first.
    if (ownerId && *ownerId != userId)
        return Refuse(Refused::Conflict, "this transaction belongs to another account");
    if (!ownerId) {
        auto now = _world.clock.Now();
        store::Transaction transaction(_world.db);
        _world.db.Run(
            "INSERT INTO purchases (tid, user_id, pack, gold, platform, store_id, time) VALUES (?, ?, ?, ?, ?, ?, ?)",
            request.tId, userId, pack->id, pack->gold, utf8::Prefix(request.platform, 40),
            utf8::Prefix(request.storeId, 256), now);
        ledger::Change(_world.db, userId, pack->gold, ledger::Purchase, request.tId, now);
        transaction.Commit();
    }
    return Resources(userId);
}

Status Economy::BuyCube(const std::string& userId, int cubeId)
{
    auto cost = _world.catalogue.CubeCost(cubeId);
    if (!cost)
        return Refuse(Refused::NotFound, "no such cube");
    // This check comes before the debit, so buying an owned cube again succeeds without taking
    // gold.
    if (_world.db.QueryInt("SELECT 1 FROM cubes_owned WHERE user_id = ? AND cube = ?", userId, cubeId))
        return Done{};
    store::Transaction transaction(_world.db);
    // The debit also tests the balance, so no separate check is needed. When it fails it has
    // written nothing, and the cube is not inserted.
    if (!ledger::Change(_world.db, userId, -*cost, ledger::Cube, std::to_string(cubeId), _world.clock.Now()))
        return Refuse(Refused::ShortOfGold, "not enough gold");
    _world.db.Run("INSERT INTO cubes_owned (user_id, cube) VALUES (?, ?)", userId, cubeId);
    transaction.Commit();
    return Done{};
}

Status Economy::SelectCube(const std::string& userId, int cubeId)
{
    if (!_world.db.QueryInt("SELECT 1 FROM cubes_owned WHERE user_id = ? AND cube = ?", userId, cubeId))
        return Refuse(Refused::Conflict, "cube not owned");
    _world.db.Run("UPDATE users SET cubeid = ? WHERE id = ?", cubeId, userId);
    return Done{};
}

} // namespace quadlo::server::game
