/*
 * Finds players and keeps friendships and the challenges between friends. A friendship is two
 * rows, one in each direction, while a challenge is a single row per pair, stored under the two
 * ids in sorted order. Reads that take a database run on the one passed in; changes go to the
 * world's own database, and most then notify the other player through the hub. A challenge is
 * opened by ChallengeNew, handed back and forth by ChallengeUpdate, and ended by rejection,
 * removal of the friend, CloseChallenge or age.
 */
#include "server/game/Social.h"

#include <algorithm>
#include <cstdint>

#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

constexpr int MaxResults = 20;

// Gives a pair the same key whoever asks: ("B7", "A2") and ("A2", "B7") both become ("A2", "B7").
// Statements that name id1 and id2 need this order, or they miss the row.
std::pair<std::string, std::string> Ordered(const std::string& a, const std::string& b)
{
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through intact,
// whatever the locale.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

// Tries the text as an exact id first and as the start of a nickname only when no id matches. The
// asking user and bots are left out of both.
wire::FriendsListResponse Social::Search(store::Database& db, const std::string& userId, std::string_view text)
{
    wire::FriendsListResponse result;
    constexpr std::string_view space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    // Blank text ends here; as an empty prefix it would match nearly every nickname.
    if (first == std::string_view::npos)
        return result;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);

    auto read = [&](store::Statement& query) {
        while (query.Step() && static_cast<int>(result.entries.size()) < MaxResults)
            result.entries.push_back(
                {query.Text(0), query.Text(1), query.Text(2), static_cast<std::int32_t>(query.Int(3)), query.Int(4)});
        query.Reset();
    };

    // Ids are made of capitals and digits, so "abc-def-234" is looked up as "ABCDEF234".
    std::string id = Upper(text);
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    auto& byId = db.Query("SELECT id, nick, country, level, lastlogin FROM users WHERE id = ? AND id <> ? AND bot = 0");
    byId.BindAll(id, userId);
    read(byId);
    if (!result.entries.empty())
        return result;

    // Nickname prefix, compared without ASCII case; U+10FFFF, the largest code point, bounds the range
    // (a byte such as 0xff would bound it too, but PostgreSQL refuses text that is not UTF-8).
    auto key = Lower(text);
    // The range is half open: "an" takes in "an" and "anna" but not "ao". Unlike with LIKE, a % or
    // _ in the text stands for itself. The LIMIT repeats MaxResults, so the two change together.
    auto& byNick = db.Query(
        "SELECT id, nick, country, level, lastlogin FROM users WHERE nick_key >= ?1 AND nick_key < ?2 AND id <> ?3 "
        "AND bot = 0 ORDER BY nick_key, id LIMIT 20");
    byNick.BindAll(key, key + "\xf4\x8f\xbf\xbf", userId);
    read(byNick);
    return result;
}

wire::FriendsListResponse Social::List(store::Database& db, const std::string& userId)
{
    wire::FriendsListResponse result;
    auto& query = db.Query(
        "SELECT u.id, u.nick, u.country, u.level, u.lastlogin FROM friends f JOIN users u ON u.id = f.friend_id "
        "WHERE f.user_id = ? ORDER BY u.nick_key, u.id");
    query.Bind(1, userId);
    while (query.Step())
        result.entries.push_back(
            {query.Text(0), query.Text(1), query.Text(2), static_cast<std::int32_t>(query.Int(3)), query.Int(4)});
    return result;
}

// Looks only at the row from `a` to `b`; Add writes both directions, so the order of the arguments
// normally makes no difference.
bool Social::AreFriends(const std::string& a, const std::string& b)
{
    return _world.db.QueryInt("SELECT 1 FROM friends WHERE user_id = ? AND friend_id = ?", a, b).has_value();
}

// Takes effect at once for both players, without the friend's consent. Adding an existing friend
// succeeds but writes and notifies nothing.
Status Social::Add(const std::string& userId, const std::string& friendId)
{
    if (friendId == userId)
        return Refuse(Refused::Invalid, "you cannot befriend yourself");
    if (!_world.db.QueryInt("SELECT 1 FROM users WHERE id = ? AND bot = 0", friendId))
        return Refuse(Refused::NotFound, "no such player");
    if (AreFriends(userId, friendId))
        return Done{};
    auto now = _world.clock.Now();
    store::Transaction transaction(_world.db);
    // One statement writes both directions with the same `since`; OR IGNORE passes over a
    // direction that is already there.
    _world.db.Run("INSERT OR IGNORE INTO friends (user_id, friend_id, since) VALUES (?1, ?2, ?3), (?2, ?1, ?3)", userId,
                  friendId, now);
    transaction.Commit();
    _world.hub.Notify(friendId, wire::PubSubEventType::FriendsAddRemove);
    return Done{};
}

// Succeeds without a notice when neither direction exists. One remaining direction is enough to go
// on, and the DELETE clears both.
Status Social::Remove(const std::string& userId, const std::string& friendId)
{
    if (!AreFriends(userId, friendId) && !AreFriends(friendId, userId))
        return Done{};
    auto [id1, id2] = Ordered(userId, friendId);
    // The friendship and its open challenge end in one transaction, so no challenge stays open
    // between players who are no longer friends. The notice follows the commit, so it never tells
    // of a removal that failed.
    store::Transaction transaction(_world.db);
    _world.db.Run("DELETE FROM friends WHERE (user_id = ?1 AND friend_id = ?2) OR (user_id = ?2 AND friend_id = ?1)",
                  userId, friendId);
    _world.db.Run("UPDATE challenges SET active = 0, last_update = ? WHERE id1 = ? AND id2 = ? AND active = 1",
                  _world.clock.Now(), id1, id2);
    transaction.Commit();
    _world.hub.Notify(friendId, wire::PubSubEventType::FriendsAddRemove);
    return Done{};
}

// Empty when the pair has no row. Age is applied to the returned copy only: the row itself keeps
// active = 1 until a later write, so callers should ask here rather than read the column.
std::optional<wire::Challenge> Social::StoredChallenge(store::Database& db, const std::string& a, const std::string& b)
{
    auto [id1, id2] = Ordered(a, b);
    auto& query = db.Query(
        "SELECT initiator, stage, match_id, active, waiting_on, last_update FROM challenges WHERE id1 = ? AND id2 = ?");
    query.BindAll(id1, id2);
    if (!query.Step())
        return std::nullopt;
    wire::Challenge challenge{query.Text(0), static_cast<std::int32_t>(query.Int(1)),
                              query.Text(2), query.Int(3) != 0,
                              query.Text(4), query.Int(5)};
    query.Reset();
    // One unanswered for 25 hours is over.
    if (challenge.active && _world.clock.Now() - challenge.lastUpdate >= _world.rules.challengeLife.count())
        challenge.active = false;
    return challenge;
}

// Treats a missing, ended or expired challenge alike, as none.
std::optional<wire::Challenge> Social::OpenChallenge(const std::string& a, const std::string& b)
{
    auto challenge = StoredChallenge(_world.db, a, b);
    if (!challenge || !challenge->active)
        return std::nullopt;
    return challenge;
}

// Here id1 is the asking user and id2 the friend, not the sorted order of the challenges table, so
// wins1 are the asker's wins whichever seat they had.
wire::FriendConnection Social::Connection(store::Database& db, const std::string& userId, const std::string& friendId)
{
    wire::FriendConnection connection;
    connection.id1 = userId;
    connection.id2 = friendId;
    if (auto challenge = StoredChallenge(db, userId, friendId))
        connection.challenge = *challenge;
    // Called-off matches (a draw without a full field) were not played.
    auto& stats = db.Query(
        "SELECT COUNT(*), "
        "COALESCE(SUM(CASE WHEN draw = 0 AND ((winner = 0 AND player_a = ?1) OR (winner = 1 AND player_b = ?1)) THEN 1 "
        "ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN draw = 0 AND ((winner = 0 AND player_a = ?2) OR (winner = 1 AND player_b = ?2)) THEN 1 "
        "ELSE 0 END), 0) "
        "FROM matches WHERE over = 1 AND NOT (draw = 1 AND full = 0) "
        "AND ((player_a = ?1 AND player_b = ?2) OR (player_a = ?2 AND player_b = ?1))");
    // ?1 is the asker and ?2 the friend. A match with the friend as player_a and winner = 1 was
    // won by player_b, the asker, and counts for wins1. COALESCE turns the NULL that SUM gives
    // over no matches into 0.
    stats.BindAll(userId, friendId);
    if (stats.Step()) {
        // Draws with a full field count as games but as nobody's win: 5 games with 2 and 1 wins
        // mean 2 draws.
        connection.stats.games = static_cast<std::int32_t>(stats.Int(0));
        connection.stats.wins1 = static_cast<std::int32_t>(stats.Int(1));
        connection.stats.wins2 = static_cast<std::int32_t>(stats.Int(2));
        stats.Reset();
    }
    return connection;
}

wire::FriendConnections Social::Connections(store::Database& db, const std::string& userId)
{
    wire::FriendConnections result;
    std::vector<std::string> friends;
    auto& query = db.Query("SELECT friend_id FROM friends WHERE user_id = ? ORDER BY since, friend_id");
    query.Bind(1, userId);
    // Reads all ids before the next loop, so this query is finished when Connection runs its own
    // on the same database.
    while (query.Step())
        friends.push_back(query.Text(0));
    for (const auto& friendId : friends)
        result.items.push_back(Connection(db, userId, friendId));
    return result;
}

// The pair has one row, so a new challenge overwrites the earlier one, even one still open from
// the friend, and clears its match id. The friend is the one waited on.
Result<wire::FriendConnection> Social::ChallengeNew(const std::string& userId, const std::string& friendId,
                                                    std::int64_t stage)
{
    if (!AreFriends(userId, friendId))
        return Refuse(Refused::Forbidden, "you can only challenge friends");
    // The range is checked before the cast: 4294967296 narrowed to int would become 0 and could
    // pass for another stage.
    if (stage < 0 || stage > INT32_MAX || !_world.catalogue.FindStage(static_cast<int>(stage)))
        return Refuse(Refused::NotFound, "no such stage");
    auto [id1, id2] = Ordered(userId, friendId);
    _world.db.Run(
        "INSERT INTO challenges (id1, id2, initiator, stage, match_id, active, waiting_on, last_update) "
        "VALUES (?1, ?2, ?3, ?4, '', 1, ?5, ?6) ON CONFLICT (id1, id2) DO UPDATE SET initiator = ?3, stage = ?4, "
        "match_id = '', active = 1, waiting_on = ?5, last_update = ?6",
        id1, id2, userId, stage, friendId, _world.clock.Now());
    _world.hub.Notify(friendId, wire::PubSubEventType::Challenge);
    return Connection(_world.db, userId, friendId);
}

// Hands the challenge to the friend and restarts its lifetime: with 25 hours, an update at hour 20
// keeps it open until hour 45. An expired challenge is refused and cannot be revived this way.
Result<wire::FriendConnection> Social::ChallengeUpdate(const std::string& userId, const std::string& friendId)
{
    if (!AreFriends(userId, friendId))
        return Refuse(Refused::Forbidden, "you can only challenge friends");
    if (!OpenChallenge(userId, friendId))
        return Refuse(Refused::Conflict, "no open challenge");
    auto [id1, id2] = Ordered(userId, friendId);
    _world.db.Run("UPDATE challenges SET waiting_on = ?, last_update = ? WHERE id1 = ? AND id2 = ?", friendId,
                  _world.clock.Now(), id1, id2);
    _world.hub.Notify(friendId, wire::PubSubEventType::Challenge);
    return Connection(_world.db, userId, friendId);
}

Result<wire::FriendConnection> Social::ChallengeReject(const std::string& userId, const std::string& friendId)
{
    if (!AreFriends(userId, friendId))
        return Refuse(Refused::Forbidden, "not a friend");
    // Without an open challenge nothing is written or sent, and the caller still gets the present
    // state, so rejecting twice is no error.
    if (OpenChallenge(userId, friendId)) {
        auto [id1, id2] = Ordered(userId, friendId);
        _world.db.Run("UPDATE challenges SET active = 0, last_update = ? WHERE id1 = ? AND id2 = ?", _world.clock.Now(),
                      id1, id2);
        _world.hub.Notify(friendId, wire::PubSubEventType::ChallengeRejected, 0, userId);
    }
    return Connection(_world.db, userId, friendId);
}

// Records the match in the row as it closes, so StoredChallenge still returns the id with active
// false. It sends no notice and does not check that the challenge was open; for a pair without a
// row it changes nothing.
void Social::CloseChallenge(const std::string& a, const std::string& b, const std::string& matchId)
{
    auto [id1, id2] = Ordered(a, b);
    _world.db.Run("UPDATE challenges SET active = 0, match_id = ?, last_update = ? WHERE id1 = ? AND id2 = ?", matchId,
                  _world.clock.Now(), id1, id2);
}

} // namespace quadlo::server::game
