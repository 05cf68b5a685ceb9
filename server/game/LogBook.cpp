/*
 * Stores client log messages up to a rolling daily allowance per user or, without a user id, an
 * hourly one per peer. User counts come from the logs table; peer counts live in memory only.
 */
#include "server/game/LogBook.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/Utf8.h"
#include "server/game/Clock.h"
#include "server/game/World.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

int LogBook::Store(const std::string& userId, const std::string& peer, const wire::LoggingRequest& request)
{
    auto now = _world.clock.Now();
    int room = _caps.messagesPerBatch;
    if (userId.empty()) {
        auto hour = now / (3600 * Clock::Second);
        auto& count = _peers[peer];
        if (count.hour != hour)
            count = {hour, 0};
        room = std::min(room, _caps.publicMessagesPerPeerPerHour - count.count);
        // The room is already computed, so clearing the map cannot disturb it; `count` dangles
        // from here on.
        if (_peers.size() > 100'000)
            _peers.clear();
    } else {
        auto today = _world.db.QueryInt("SELECT COUNT(*) FROM logs WHERE user_id = ? AND time > ?", userId,
                                        now - 24 * 3600 * Clock::Second);
        room = std::min<int>(room, _caps.messagesPerUserPerDay - static_cast<int>(today.value_or(0)));
    }
    // With 150 of 200 public messages used, room is 50 and a batch of 80 keeps its first 50. A
    // negative room becomes 0.
    int kept = std::clamp(room, 0, static_cast<int>(request.msgs.size()));
    if (kept == 0)
        return 0;

    auto cut = [&](const std::string& text) { return std::string(utf8::Prefix(text, _caps.textLength)); };
    store::Transaction transaction(_world.db);
    for (int i = 0; i < kept; ++i) {
        const auto& msg = request.msgs[i];
        nlohmann::json vars = nlohmann::json::array();
        for (std::size_t v = 0; v < msg.vars.size() && static_cast<int>(v) < _caps.varsPerMessage; ++v)
            vars.push_back({cut(msg.vars[v].k), cut(msg.vars[v].v)});
        // The replace handler turns invalid UTF-8 into a replacement character, where the default
        // would throw and lose the batch.
        _world.db.Run("INSERT INTO logs (user_id, time, msg, vars) VALUES (?, ?, ?, ?)", userId, now, cut(msg.msg),
                      vars.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    transaction.Commit();
    // Counted after the commit, so a failed batch uses up no allowance.
    if (userId.empty())
        _peers[peer].count += kept;
    return kept;
}

void LogBook::Sweep()
{
    auto oldest = _world.clock.Now() - static_cast<std::int64_t>(_caps.retentionDays) * 24 * 3600 * Clock::Second;
    _world.db.Run("DELETE FROM logs WHERE id IN (SELECT id FROM logs WHERE time < ? LIMIT 10000)", oldest);
    _peers.clear();
}

} // namespace quadlo::server::game
