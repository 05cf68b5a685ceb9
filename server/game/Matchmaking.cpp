#include "server/game/Matchmaking.h"

#include <algorithm>

#include "server/game/Bots.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/Ledger.h"
#include "server/game/Matches.h"
#include "server/game/Social.h"
#include "server/game/World.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

std::string CurrentGame(store::Database& db, const std::string& userId)
{
    auto& query = db.Query("SELECT game_id FROM users WHERE id = ?");
    query.Bind(1, userId);
    std::string id;
    if (query.Step())
        id = query.Text(0);
    query.Reset();
    return id;
}

} // namespace

Matchmaking::Matchmaking(World& world, Matches& matches, Bots& bots, Social& social)
    : _world(world), _matches(matches), _bots(bots), _social(social)
{}

bool Matchmaking::CanPay(const std::string& userId, std::int64_t fee)
{
    return ledger::Gold(_world.db, userId) >= fee;
}

void Matchmaking::Leave(const std::string& userId)
{
    auto it = _stageOf.find(userId);
    if (it == _stageOf.end())
        return;
    auto& queue = _queues[it->second];
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.userId == userId; }),
                queue.end());
    _stageOf.erase(it);
}

std::size_t Matchmaking::Waiting() const
{
    return _stageOf.size() + _challengers.size();
}

void Matchmaking::Sweep()
{
    auto lapsed = _world.clock.Now() - _world.rules.pollLapse.count();
    for (auto& [stage, queue] : _queues)
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->lastPoll < lapsed) {
                _stageOf.erase(it->userId);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    for (auto it = _challengers.begin(); it != _challengers.end();)
        it = it->second.lastPoll < lapsed ? _challengers.erase(it) : std::next(it);
}

Result<std::string> Matchmaking::Poll(const std::string& userId, std::int64_t stageId)
{
    if (auto current = CurrentGame(_world.db, userId); !current.empty()) {
        Leave(userId);
        return current;
    }
    const auto* stage =
        stageId >= 0 && stageId <= INT32_MAX ? _world.catalogue.FindStage(static_cast<int>(stageId)) : nullptr;
    if (!stage)
        return Refuse(Refused::NotFound, "no such stage");
    if (!CanPay(userId, stage->fee)) {
        Leave(userId);
        return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    }
    _challengers.erase(userId);
    auto now = _world.clock.Now();
    if (auto it = _stageOf.find(userId); it != _stageOf.end() && it->second != stageId)
        Leave(userId);

    auto& queue = _queues[stageId];
    // Players whose polls stopped have gone back to the menu.
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->lastPoll < now - _world.rules.pollLapse.count()) {
            _stageOf.erase(it->userId);
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    auto self = std::find_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.userId == userId; });
    if (self == queue.end()) {
        queue.push_back({userId, now, now});
        _stageOf[userId] = stageId;
        self = std::prev(queue.end());
    } else {
        self->lastPoll = now;
    }
    auto mySince = self->since;

    for (auto other = queue.begin(); other != queue.end();) {
        if (other->userId == userId) {
            ++other;
            continue;
        }
        auto otherId = other->userId;
        if (!CurrentGame(_world.db, otherId).empty() || !CanPay(otherId, stage->fee)) {
            _stageOf.erase(otherId);
            other = queue.erase(other);
            continue;
        }
        // Player A is the one who waited longer.
        bool otherFirst = other->since <= mySince;
        auto created = otherFirst ? _matches.Create(otherId, userId, *stage, false)
                                  : _matches.Create(userId, otherId, *stage, false);
        if (!created)
            return created.Error();
        Leave(userId);
        Leave(otherId);
        return created;
    }

    if (now - mySince >= _world.rules.botAfter.count()) {
        auto bot = _bots.Pick(stage->fee);
        auto created = _matches.Create(userId, bot, *stage, false);
        if (!created)
            return created.Error();
        Leave(userId);
        return created;
    }
    return std::string();
}

Result<std::string> Matchmaking::ChallengePoll(const std::string& userId, const std::string& friendId)
{
    if (auto current = CurrentGame(_world.db, userId); !current.empty()) {
        _challengers.erase(userId);
        return current;
    }
    auto challenge = _social.OpenChallenge(userId, friendId);
    if (!challenge) {
        _challengers.erase(userId);
        return Refuse(Refused::Conflict, "no open challenge");
    }
    const auto* stage = _world.catalogue.FindStage(challenge->stage);
    if (!stage)
        return Refuse(Refused::NotFound, "no such stage");
    if (!CanPay(userId, stage->fee)) {
        _challengers.erase(userId);
        return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    }
    Leave(userId);
    auto now = _world.clock.Now();
    auto& mine = _challengers[userId];
    if (mine.friendId != friendId)
        mine = {friendId, now, now};
    mine.lastPoll = now;

    auto theirs = _challengers.find(friendId);
    if (theirs == _challengers.end() || theirs->second.friendId != userId ||
        theirs->second.lastPoll < now - _world.rules.pollLapse.count())
        return std::string();
    if (!CurrentGame(_world.db, friendId).empty() || !CanPay(friendId, stage->fee))
        return std::string();

    bool theyFirst = theirs->second.since <= mine.since;
    const auto& a = theyFirst ? friendId : userId;
    const auto& b = theyFirst ? userId : friendId;
    auto created = _matches.Create(
        a, b, *stage, true, [&](const std::string& matchId) { _social.CloseChallenge(userId, friendId, matchId); });
    if (!created)
        return created.Error();
    _challengers.erase(friendId);
    _challengers.erase(userId);
    return created;
}

} // namespace quadlo::server::game
