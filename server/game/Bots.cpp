/*
 * Runs the computer players, whose accounts are ordinary users rows marked as bots. Pick hands out
 * an idle one or has Create make one through Accounts, and sees to its gold. _ids mirrors the
 * bots' ids in memory under its own lock, so that IsBot needs no database; Restore fills it at
 * start and Pick adds to it. ThinkingTime, Strength and ChooseColumn then decide how the bot
 * plays.
 */
#include "server/game/Bots.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "rules/Ai.h"
#include "server/game/Accounts.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/Ledger.h"
#include "server/game/Random.h"
#include "server/game/World.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

constexpr std::array Names = {"Mika",  "Jonas", "Lea",    "Noah", "Emma",  "Luca",  "Sofia", "Mateo", "Yuki",
                              "Aiko",  "Liam",  "Olivia", "Hugo", "Chloe", "Marta", "Pavel", "Ines",  "Kenji",
                              "Amara", "Tariq", "Elif",   "Joao", "Ana",   "Nils",  "Freya", "Omar",  "Priya",
                              "Diego", "Zoe",   "Felix",  "Mila", "Arjun", "Sven",  "Lina",  "Marco", "Nora"};
constexpr std::array Suffixes = {"", "", "", "_x", "99", "07", "23", "_pro", "42", "1", "88", "_k", "2000", "_cube"};
constexpr std::array Countries = {"DE", "US", "FR", "BR", "JP", "ES", "IT", "PL", "SE", "NL",
                                  "GB", "CA", "MX", "TR", "KR", "IN", "PT", "AR", "NO", "AU"};

// A bot whose gold runs short is topped up to this many stakes.
constexpr std::int64_t BankrollStakes = 20;

} // namespace

Bots::Bots(World& world, Accounts& accounts) : _world(world), _accounts(accounts)
{}

void Bots::Restore()
{
    auto& query = _world.db.Query("SELECT id FROM users WHERE bot = 1");
    while (query.Step()) {
        std::lock_guard lock(_idsLock);
        _ids.insert(query.Text(0));
    }
}

std::string Bots::Create()
{
    auto& random = _world.random;
    std::string nick =
        std::string(Names[random.Between(0, Names.size() - 1)]) + Suffixes[random.Between(0, Suffixes.size() - 1)];
    std::string country = Countries[random.Between(0, Countries.size() - 1)];
    auto id = _accounts.NewUserId();
    // Bots never log in: their secret is a hash of nothing anyone holds.
    _accounts.Create(id, Sha256(random.UrlSafeToken()), nick, country, true);
    // The catalogue must list at least one cube, or size() - 1 would wrap around.
    const auto& cubes = _world.catalogue.CubeIds();
    auto cube = cubes[random.Between(0, cubes.size() - 1)];
    // Accounts::Create has already given cubes 0 and 1, so the drawn cube may be owned; OR IGNORE
    // lets that pass.
    _world.db.Run("INSERT OR IGNORE INTO cubes_owned (user_id, cube) VALUES (?, ?)", id, cube);
    _world.db.Run("UPDATE users SET cubeid = ? WHERE id = ?", cube, id);
    return id;
}

// Does not mark the bot as busy: until its game_id is set, another Pick may return the same one.
std::string Bots::Pick(std::int64_t fee)
{
    store::Transaction transaction(_world.db);
    std::string id;
    auto& idle = _world.db.Query("SELECT id, gold FROM users WHERE bot = 1 AND game_id = '' ORDER BY random() LIMIT 1");
    std::int64_t gold = 0;
    if (idle.Step()) {
        id = idle.Text(0);
        gold = idle.Int(1);
        idle.Reset();
    } else {
        id = Create();
        gold = ledger::Gold(_world.db, id);
    }
    // Fills up to 20 fees rather than adding 20: with 30 gold and a fee of 100, it books 1970 and
    // the bot has 2000. Gold equal to the fee is enough.
    if (gold < fee)
        ledger::Change(_world.db, id, BankrollStakes * fee - gold, ledger::BotBankroll, "", _world.clock.Now());
    transaction.Commit();
    {
        std::lock_guard lock(_idsLock);
        _ids.insert(id);
    }
    return id;
}

std::int64_t Bots::ThinkingTime(std::int64_t turnNs)
{
    // A 5 s turn gives 0.75 to 2 s; from 10 s on, the caps of 1.5 and 4 s hold.
    auto low = std::min<std::int64_t>(1'500'000'000, turnNs * 15 / 100);
    auto high = std::min<std::int64_t>(4'000'000'000, turnNs * 40 / 100);
    return _world.random.Between(low, std::max(low, high));
}

// Spreads the ranks over 1 to 7, rounding to the nearest step: five stages give 1, 3, 4, 6 and 7.
// A single stage would divide by zero, hence the fixed 2.
int Bots::Strength(int stageRank, int stageCount) const
{
    if (stageCount <= 1)
        return 2;
    return 1 + (stageRank * 6 + (stageCount - 1) / 2) / (stageCount - 1);
}

int Bots::ChooseColumn(const Stage& stage, const std::vector<MatchMove>& moves, int player, int strength,
                       std::uint64_t seed)
{
    std::vector<rules::Move> played;
    played.reserve(moves.size());
    for (const auto& move : moves)
        played.push_back({move.player, move.column});
    auto built = rules::Board::FromMoves({stage.columns, stage.height, stage.wrapAround}, played);
    // Moves that cannot be replayed on this stage give -1, which is no column.
    if (!built)
        return -1;
    rules::AiOptions options;
    options.strength = strength;
    // From 50 ms at strength 1 to 110 ms at strength 7.
    options.budget = std::chrono::milliseconds(40 + 10 * strength);
    options.seed = seed;
    return rules::ChooseMove(*built.board, player, options).column;
}

} // namespace quadlo::server::game
