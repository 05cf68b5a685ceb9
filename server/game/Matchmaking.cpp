/*
 * Pairs players who poll for a match, either by stage or by an open challenge between two friends,
 * and hands each pair to Matches to create. A wait lives only as long as its polls go on: it is
 * kept in the in-memory queues and maps, or in the waiting table when the nodes share a store. A
 * poll first answers with a match the player already has, then checks stage and gold, then looks
 * for an opponent. An empty id as the result means poll again.
 */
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

// Empty as well when the user has no row, so callers read an empty id as free to play.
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
    // Exactly the fee is enough: 100 gold pays a fee of 100, 99 does not. Nothing is reserved
    // here, so Create can still refuse for lack of gold.
    return ledger::Gold(_world.db, userId) >= fee;
}

void Matchmaking::Leave(const std::string& userId)
{
    // The table has one row per user, so this ends a stage wait and a challenge wait alike. The
    // in-memory branch below ends only the stage wait; callers erase from _challengers themselves.
    if (_world.rules.sharedStore) {
        _world.db.Run("DELETE FROM waiting WHERE user_id = ?", userId);
        return;
    }
    auto it = _stageOf.find(userId);
    if (it == _stageOf.end())
        return;
    auto& queue = _queues[it->second];
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.userId == userId; }),
                queue.end());
    // Last, because the queue was found through this entry. _stageOf and the queues must change
    // together, or a later Leave would search the wrong queue.
    _stageOf.erase(it);
}

std::size_t Matchmaking::Waiting() const
{
    // The table is counted without lapsed rows, while the in-memory count includes lapsed entries
    // until a sweep or a poll removes them.
    if (_world.rules.sharedStore)
        return static_cast<std::size_t>(_world.db
                                            .QueryInt("SELECT COUNT(*) FROM waiting WHERE last_poll >= ?",
                                                      _world.clock.Now() - _world.rules.pollLapse.count())
                                            .value_or(0));
    return _stageOf.size() + _challengers.size();
}

void Matchmaking::Sweep()
{
    if (_world.rules.sharedStore) {
        _world.db.Run("DELETE FROM waiting WHERE last_poll < ?", _world.clock.Now() - _world.rules.pollLapse.count());
        return;
    }
    // A point in time, not a span: with now at 100 and a lapse of 10, a last poll at 89 is dropped
    // and one at 90 stays.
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

// Call with World::lock held, as Create requires. The player whose poll finds the opponent gets
// the new id at once; the other one gets it from the current-game check on the next poll.
Result<std::string> Matchmaking::Poll(const std::string& userId, std::int64_t stageId)
{
    if (auto current = CurrentGame(_world.db, userId); !current.empty()) {
        Leave(userId);
        return current;
    }
    // The range is checked before narrowing to int; otherwise an id such as 4294967297 could wrap
    // round to stage 1.
    const auto* stage =
        stageId >= 0 && stageId <= INT32_MAX ? _world.catalogue.FindStage(static_cast<int>(stageId)) : nullptr;
    if (!stage)
        return Refuse(Refused::NotFound, "no such stage");
    if (!CanPay(userId, stage->fee)) {
        Leave(userId);
        return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    }
    if (_world.rules.sharedStore)
        return PollShared(userId, *stage);
    // A player waits for one thing at a time, so polling for a stage ends the wait for a friend.
    _challengers.erase(userId);
    auto now = _world.clock.Now();
    // Changing stage starts a new wait, and the time already waited is lost.
    if (auto it = _stageOf.find(userId); it != _stageOf.end() && it->second != stageId)
        Leave(userId);

    auto& queue = _queues[stageId];
    // Players whose polls stopped have gone back to the menu.
    for (auto it = queue.begin(); it != queue.end();) {
        // This may drop the caller's own old entry too; the player then joins again at the back
        // with a new since.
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
    // Copied, because erasing other entries below may invalidate `self`.
    auto mySince = self->since;

    for (auto other = queue.begin(); other != queue.end();) {
        if (other->userId == userId) {
            ++other;
            continue;
        }
        // A copy, because Leave takes the id by reference while it removes the entry that holds
        // it.
        auto otherId = other->userId;
        // The entry may be out of date: since their last poll, the other player may have got a
        // match or spent the gold.
        if (!CurrentGame(_world.db, otherId).empty() || !CanPay(otherId, stage->fee)) {
            _stageOf.erase(otherId);
            other = queue.erase(other);
            continue;
        }
        // Player A is the one who waited longer.
        bool otherFirst = other->since <= mySince;
        // Waiting since 40 against 55 makes the other player A; a tie also goes to the other.
        auto created = otherFirst ? _matches.Create(otherId, userId, *stage, false)
                                  : _matches.Create(userId, otherId, *stage, false);
        // Both entries stay queued after a refusal, so a later poll can try again.
        if (!created)
            return created.Error();
        // These erase from the queue being walked, so the loop has to end here.
        Leave(userId);
        Leave(otherId);
        return created;
    }

    // Reached only when the queue held no opponent able to play, so a person is preferred even
    // after the bot's time has come.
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
        Leave(userId);
        return current;
    }
    // Looked up on every poll, so the wait ends once the challenge is no longer open. The stage
    // comes from the challenge, not from the caller.
    auto challenge = _social.OpenChallenge(userId, friendId);
    if (!challenge) {
        _challengers.erase(userId);
        if (_world.rules.sharedStore)
            Leave(userId);
        return Refuse(Refused::Conflict, "no open challenge");
    }
    const auto* stage = _world.catalogue.FindStage(challenge->stage);
    if (!stage)
        return Refuse(Refused::NotFound, "no such stage");
    if (!CanPay(userId, stage->fee)) {
        _challengers.erase(userId);
        Leave(userId);
        return Refuse(Refused::ShortOfGold, "not enough gold for the stake");
    }
    if (_world.rules.sharedStore)
        return ChallengePollShared(userId, friendId, *stage);
    Leave(userId);
    auto now = _world.clock.Now();
    auto& mine = _challengers[userId];
    // A new entry, or one for another friend, starts its wait now; polling on for the same friend
    // keeps the earlier since.
    if (mine.friendId != friendId)
        mine = {friendId, now, now};
    mine.lastPoll = now;

    auto theirs = _challengers.find(friendId);
    // Both must be polling for each other, and recently. The first to arrive gets an empty id
    // here, and the second one's poll creates the match.
    if (theirs == _challengers.end() || theirs->second.friendId != userId ||
        theirs->second.lastPoll < now - _world.rules.pollLapse.count())
        return std::string();
    if (!CurrentGame(_world.db, friendId).empty() || !CanPay(friendId, stage->fee))
        return std::string();

    bool theyFirst = theirs->second.since <= mine.since;
    const auto& a = theyFirst ? friendId : userId;
    const auto& b = theyFirst ? userId : friendId;
    // The challenge is closed inside Create's transaction, so the match and the closing are stored
    // together or not at all.
    auto created = _matches.Create(
        a, b, *stage, true, [&](const std::string& matchId) { _social.CloseChallenge(userId, friendId, matchId); });
    if (!created)
        return created.Error();
    // Only after the last use of `theirs` and `mine`, which point into this map.
    _challengers.erase(friendId);
    _challengers.erase(userId);
    return created;
}

// Takes the waiting rows of both players in one transaction, or none. Of several nodes trying for
// the same row only one finds it, so a player is not paired twice from one wait.
bool Matchmaking::Claim(const std::string& first, const std::string& second, std::int64_t stage,
                        const std::string& firstFriend, const std::string& secondFriend)
{
    auto& db = _world.db;
    store::Transaction transaction(db);
    // Locked in the order of the ids, so that two nodes claiming the same pair never wait on each other.
    auto& rows = db.Query("SELECT user_id FROM waiting WHERE (user_id = ?1 AND stage = ?3 AND friend_id = ?4) OR "
                          "(user_id = ?2 AND stage = ?3 AND friend_id = ?5) ORDER BY user_id FOR UPDATE");
    rows.BindAll(first, second, stage, firstFriend, secondFriend);
    int found = 0;
    while (rows.Step())
        ++found;
    // A player claimed alone, for a match with a bot, is passed as both ids; the one row matches
    // both conditions but is counted once.
    int wanted = first == second ? 1 : 2;
    // Nothing has been changed yet, so leaving without a commit loses nothing.
    if (found != wanted)
        return false;
    db.Run("DELETE FROM waiting WHERE user_id IN (?, ?)", first, second);
    transaction.Commit();
    return true;
}

Result<std::string> Matchmaking::PollShared(const std::string& userId, const Stage& stage)
{
    auto& db = _world.db;
    auto now = _world.clock.Now();
    auto lapsed = now - _world.rules.pollLapse.count();
    // Keeps the time of the first poll while the player polls on for the same stage.
    db.Run("INSERT INTO waiting (user_id, stage, friend_id, since, last_poll) VALUES (?1, ?2, '', ?3, ?3) "
           "ON CONFLICT (user_id) DO UPDATE SET since = CASE WHEN waiting.stage = ?2 AND waiting.friend_id = '' AND "
           "waiting.last_poll >= ?4 THEN waiting.since ELSE ?3 END, stage = ?2, friend_id = '', last_poll = ?3",
           userId, static_cast<std::int64_t>(stage.id), now, lapsed);
    // Read back, because the upsert may have kept an older value. With a lapse of 10, a row since
    // 100 last polled at 130 keeps 100 when polled at 135, but restarts at 145.
    auto mySince = db.QueryInt("SELECT since FROM waiting WHERE user_id = ?", userId).value_or(now);

    // Collected before the loop, which runs further statements on the same database. The longest
    // waiting come first, at most 16 a poll.
    std::vector<std::pair<std::string, std::int64_t>> others;
    auto& query = db.Query("SELECT user_id, since FROM waiting WHERE stage = ? AND friend_id = '' AND user_id <> ? "
                           "AND last_poll >= ? ORDER BY since, user_id LIMIT 16");
    query.BindAll(static_cast<std::int64_t>(stage.id), userId, lapsed);
    while (query.Step())
        others.emplace_back(query.Text(0), query.Int(1));
    for (const auto& [otherId, otherSince] : others) {
        if (!CurrentGame(db, otherId).empty() || !CanPay(otherId, stage.fee)) {
            Leave(otherId);
            continue;
        }
        if (!Claim(userId, otherId, stage.id, "", ""))
            continue; // another node paired one of them meanwhile
        // Player A is the one who waited longer.
        bool otherFirst = otherSince <= mySince;
        return otherFirst ? _matches.Create(otherId, userId, stage, false)
                          : _matches.Create(userId, otherId, stage, false);
    }

    if (now - mySince >= _world.rules.botAfter.count()) {
        // Even for a bot the player's own row must be claimed, or another node could pair the
        // player at the same moment.
        if (!Claim(userId, userId, stage.id, "", ""))
            return CurrentGame(db, userId); // paired elsewhere meanwhile
        return _matches.Create(userId, _bots.Pick(stage.fee), stage, false);
    }
    return std::string();
}

// Stage -1 marks a row as a challenge wait. Poll refuses negative stages, so stage pairing never
// picks such a row.
Result<std::string> Matchmaking::ChallengePollShared(const std::string& userId, const std::string& friendId,
                                                     const Stage& stage)
{
    auto& db = _world.db;
    auto now = _world.clock.Now();
    auto lapsed = now - _world.rules.pollLapse.count();
    db.Run("INSERT INTO waiting (user_id, stage, friend_id, since, last_poll) VALUES (?1, -1, ?2, ?3, ?3) "
           "ON CONFLICT (user_id) DO UPDATE SET since = CASE WHEN waiting.stage = -1 AND waiting.friend_id = ?2 AND "
           "waiting.last_poll >= ?4 THEN waiting.since ELSE ?3 END, stage = -1, friend_id = ?2, last_poll = ?3",
           userId, friendId, now, lapsed);
    auto mySince = db.QueryInt("SELECT since FROM waiting WHERE user_id = ?", userId).value_or(now);
    // The friend's row counts only if it names this user in return and was polled within the
    // lapse.
    auto theirSince =
        db.QueryInt("SELECT since FROM waiting WHERE user_id = ? AND stage = -1 AND friend_id = ? AND last_poll >= ?",
                    friendId, userId, lapsed);
    if (!theirSince)
        return std::string();
    if (!CurrentGame(db, friendId).empty() || !CanPay(friendId, stage.fee))
        return std::string();
    // The friend ids are crossed: each player's row must still name the other. On failure the pair
    // may already have been matched by the friend's poll, so the current game is the answer.
    if (!Claim(userId, friendId, -1, friendId, userId))
        return CurrentGame(db, userId);
    bool theyFirst = *theirSince <= mySince;
    const auto& a = theyFirst ? friendId : userId;
    const auto& b = theyFirst ? userId : friendId;
    return _matches.Create(a, b, stage, true,
                           [&](const std::string& matchId) { _social.CloseChallenge(userId, friendId, matchId); });
}

} // namespace quadlo::server::game
