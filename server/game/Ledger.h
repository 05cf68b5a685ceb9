#pragma once
// Every change of a player's gold goes through here, inside the caller's transaction, with a
// ledger row naming its reason, so that each balance equals the sum of its ledger.

#include <cstdint>
#include <string>
#include <string_view>

namespace quadlo::server::store {
class Database;
}

namespace quadlo::server::game::ledger {

// Reasons written to the ledger.
inline constexpr std::string_view Signup = "signup";
inline constexpr std::string_view Fee = "match-fee";
inline constexpr std::string_view Pot = "match-pot";
inline constexpr std::string_view Refund = "match-draw";
inline constexpr std::string_view Abort = "match-abort";
inline constexpr std::string_view Cube = "cube";
inline constexpr std::string_view FreeGold = "free-gold";
inline constexpr std::string_view AdReward = "ad-reward";
inline constexpr std::string_view Purchase = "purchase";
inline constexpr std::string_view BotBankroll = "bot-bankroll";

// Adds `delta` (may be negative) to the balance; false, and nothing changed, when the balance
// would drop below zero or the user does not exist.
bool Change(store::Database& db, const std::string& userId, std::int64_t delta, std::string_view reason,
            std::string_view ref, std::int64_t now);

std::int64_t Gold(store::Database& db, const std::string& userId);

} // namespace quadlo::server::game::ledger
