/*
 * Moves a user's gold and records each successful change with the balance it led to.
 */
#include "server/game/Ledger.h"

#include "server/store/Database.h"

namespace quadlo::server::game::ledger {

bool Change(store::Database& db, const std::string& userId, std::int64_t delta, std::string_view reason,
            std::string_view ref, std::int64_t now)
{
    // Test and change are one statement: with 50 gold, -50 leaves 0 and passes, while -80 matches
    // no row.
    db.Run("UPDATE users SET gold = gold + ?1 WHERE id = ?2 AND gold + ?1 >= 0", delta, userId);
    if (db.Changes() != 1)
        return false;
    auto balance = Gold(db, userId);
    db.Run("INSERT INTO ledger (user_id, delta, balance, reason, ref, time) VALUES (?, ?, ?, ?, ?, ?)", userId, delta,
           balance, reason, ref, now);
    return true;
}

std::int64_t Gold(store::Database& db, const std::string& userId)
{
    return db.QueryInt("SELECT gold FROM users WHERE id = ?", userId).value_or(0);
}

} // namespace quadlo::server::game::ledger
