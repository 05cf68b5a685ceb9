/*
 * Creates accounts, checks login secrets and session tokens, and reads and writes a player's row.
 * Secrets and tokens leave here in plain form once, and the tables keep their hashes. The sessions
 * table has the map _sessions in front of it, which LoadSession fills on a miss. TryAuthorize
 * answers from that map or a reader connection as long as nothing has to be written; when it
 * returns none, Authorize runs the whole check again through FindSession, which may update or
 * delete the row. _sessionsLock guards the map, and a Session pointer is good only while that lock
 * is held.
 */
#include "server/game/Accounts.h"

#include "protocol/Nickname.h"
#include "server/Utf8.h"
#include "server/game/Clock.h"
#include "server/game/Ledger.h"
#include "server/game/Random.h"
#include "server/game/World.h"
#include "server/store/Database.h"

namespace quadlo::server::game {

namespace {

// A session's last use is written back at most this often; a crash may cost a token at most
// this much of its life.
constexpr std::int64_t StoreUseEveryNs = 60 * Clock::Second;

// Folds ASCII capitals only: "Mika_X" becomes "mika_x", while the bytes of other UTF-8 characters
// lie outside 'A' to 'Z' and stay as they are.
std::string NickKey(std::string_view nick)
{
    std::string key(nick);
    for (auto& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

std::optional<std::string> Accounts::CleanNick(std::string_view nick)
{
    return wire::CleanNickname(nick);
}

Status Accounts::CheckBuild(std::optional<std::int64_t> build) const
{
    // Tested first because the next check dereferences the value. A build equal to minBuild
    // passes: with a minimum of 120, 119 is refused and 120 is not.
    if (!build)
        return Refuse(Refused::Invalid, "missing or bad build number");
    if (*build < _world.rules.minBuild)
        return Refuse(Refused::OutdatedClient, "client build too old, please update");
    return Done{};
}

// Draws until an id is free but does not reserve it: the caller has to insert the row before
// anyone else can draw the same id. Register and Bots::Pick do both within one transaction.
std::string Accounts::NewUserId()
{
    for (;;) {
        auto id = _world.random.UserId();
        if (!Exists(id))
            return id;
    }
}

void Accounts::Create(const std::string& id, std::string_view secretHash, std::string_view nick,
                      std::string_view country, bool bot)
{
    auto now = _world.clock.Now();
    auto& insert =
        _world.db.Query("INSERT INTO users (id, secret_hash, nick, nick_key, country, bot, created, lastlogin, gold) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
    // BindAll binds parameter 2 as well, so BindBlob has to come after it to put the hash there as
    // bytes; in the other order the hash would be overwritten.
    insert.BindAll(id, std::string_view{}, nick, NickKey(nick), country, bot, now, now);
    insert.BindBlob(2, secretHash);
    insert.Run();
    // The row is inserted with 0 gold and the starting gold is booked as a Signup change, so the
    // user must exist before this call.
    ledger::Change(_world.db, id, _world.rules.startGold, ledger::Signup, "", now);
    for (int cube : {0, 1})
        _world.db.Run("INSERT INTO cubes_owned (user_id, cube) VALUES (?, ?)", id, cube);
}

// Takes _sessionsLock itself, so a caller must not hold it: the mutex is not recursive. Both the
// row and the map entry go by the token's hash, and the token itself is only returned.
std::string Accounts::NewSession(const std::string& userId, std::int64_t build)
{
    auto token = _world.random.UrlSafeToken();
    auto hash = Sha256(token);
    auto now = _world.clock.Now();
    auto& insert =
        _world.db.Query("INSERT INTO sessions (token_hash, user_id, build, created, last_used) VALUES (?, ?, ?, ?, ?)");
    insert.BindBlob(1, hash).Bind(2, userId).Bind(3, build).Bind(4, now).Bind(5, now).Run();
    std::lock_guard lock(_sessionsLock);
    // Last used and last stored start out equal, as the row just written holds the same time; the
    // next write is due only after StoreUseEveryNs.
    _sessions[hash] = Session{userId, build, now, now};
    return token;
}

Result<Registration> Accounts::Register(std::optional<std::int64_t> build)
{
    if (auto status = CheckBuild(build); !status)
        return status.Error();
    Registration registration;
    registration.secret = _world.random.UrlSafeToken();
    // Spans the user, the gold, the skins and the first session, so that they are committed
    // together.
    store::Transaction transaction(_world.db);
    registration.userId = NewUserId();
    // The default nickname leaves out the first five characters of the id; substr throws for an id
    // shorter than that.
    Create(registration.userId, Sha256(registration.secret), "Player " + registration.userId.substr(5), "", false);
    registration.token = NewSession(registration.userId, *build);
    transaction.Commit();
    return registration;
}

Result<std::string> Accounts::Login(const std::string& userId, std::string_view secret,
                                    std::optional<std::int64_t> build)
{
    if (auto status = CheckBuild(build); !status)
        return status.Error();
    // Bots are left out, so a bot's id is answered like an unknown one.
    auto& query = _world.db.Query("SELECT secret_hash FROM users WHERE id = ? AND bot = 0");
    query.Bind(1, userId);
    std::string stored;
    if (query.Step())
        stored = query.Text(0);
    query.Reset();
    // Hash even for unknown users, so the answer time does not tell which ids exist.
    auto offered = Sha256(secret);
    // An unknown user and a wrong secret get the same refusal, so the answer does not tell them
    // apart either.
    if (stored.empty() || !ConstantTimeEqual(stored, offered))
        return Refuse(Refused::Unauthenticated, "wrong user or secret");
    store::Transaction transaction(_world.db);
    auto token = NewSession(userId, *build);
    _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", _world.clock.Now(), userId);
    transaction.Commit();
    return token;
}

// The caller holds _sessionsLock. Pointers to elements of an unordered_map survive a rehash but
// not an erase, and Sweep may erase the entry once the lock is free.
Accounts::Session* Accounts::LoadSession(store::Database& db, const std::string& hash)
{
    if (auto it = _sessions.find(hash); it != _sessions.end())
        return &it->second;
    auto& query = db.Query("SELECT user_id, build, last_used FROM sessions WHERE token_hash = ?");
    query.BindBlob(1, hash);
    // A miss is not remembered, so an unknown token asks the database each time.
    if (!query.Step())
        return nullptr;
    // The stored time fills both lastUsed and lastStored, since nothing newer is known in memory.
    Session session{query.Text(0), query.Int(1), query.Int(2), query.Int(2)};
    query.Reset();
    return &_sessions.emplace(hash, std::move(session)).first->second;
}

// May write to the database, which is why TryAuthorize, with only a reader, calls LoadSession
// instead.
Accounts::Session* Accounts::FindSession(std::string_view token)
{
    if (token.empty())
        return nullptr;
    auto hash = Sha256(token);
    auto now = _world.clock.Now();
    auto* session = LoadSession(_world.db, hash);
    if (!session)
        return nullptr;
    // A session idle for exactly the limit still lives. An expired one has to leave both the table
    // and the map: a row left behind would be loaded again by the next request. The pointer is
    // dead after the erase.
    if (now - session->lastUsed > _world.rules.sessionIdle.count()) {
        auto& remove = _world.db.Query("DELETE FROM sessions WHERE token_hash = ?");
        remove.BindBlob(1, hash).Run();
        _sessions.erase(hash);
        return nullptr;
    }
    session->lastUsed = now;
    // Saves a write per request. For a session used every 10 s, the uses up to 60 s after the last
    // store change only memory, and the one at 70 s is written.
    if (now - session->lastStored > StoreUseEveryNs) {
        auto& update = _world.db.Query("UPDATE sessions SET last_used = ? WHERE token_hash = ?");
        update.Bind(1, now).BindBlob(2, hash).Run();
        session->lastStored = now;
    }
    return session;
}

std::optional<Status> Accounts::TryAuthorize(store::Database& reader, const std::string& userId, std::string_view token)
{
    if (token.empty())
        return Refuse(Refused::Unauthenticated, "missing session");
    auto hash = Sha256(token);
    auto now = _world.clock.Now();
    std::lock_guard lock(_sessionsLock);
    auto* session = LoadSession(reader, hash);
    if (!session)
        return Refuse(Refused::Unauthenticated, "session expired");
    // Both cases need a write the reader cannot do. The session is left unchanged here, so that
    // Authorize sees the same times and takes the same decision to delete or store.
    if (now - session->lastUsed > _world.rules.sessionIdle.count() || now - session->lastStored > StoreUseEveryNs)
        return std::nullopt;
    // Set before the owner is compared, as in FindSession: a live token counts as used even when
    // it is shown for another user's id.
    session->lastUsed = now;
    if (session->userId != userId)
        return Refuse(Refused::Forbidden, "not your account");
    return Done{};
}

Status Accounts::Validate(const std::string& userId, std::string_view token)
{
    {
        // The inner block frees _sessionsLock before Touch, whose update of the users table needs
        // nothing from the session.
        std::lock_guard lock(_sessionsLock);
        auto* session = FindSession(token);
        if (!session || session->userId != userId)
            return Refuse(Refused::Unauthenticated, "session expired");
        // Compares the build recorded when the session was made, so raising minBuild also turns
        // away sessions opened earlier by older clients.
        if (session->build < _world.rules.minBuild)
            return Refuse(Refused::OutdatedClient, "client build too old, please update");
    }
    Touch(userId);
    return Done{};
}

// Starts from the token again rather than from what TryAuthorize saw, because the lock was free in
// between and the session may have been swept.
Status Accounts::Authorize(const std::string& userId, std::string_view token)
{
    if (token.empty())
        return Refuse(Refused::Unauthenticated, "missing session");
    std::lock_guard lock(_sessionsLock);
    auto* session = FindSession(token);
    if (!session)
        return Refuse(Refused::Unauthenticated, "session expired");
    if (session->userId != userId)
        return Refuse(Refused::Forbidden, "not your account");
    return Done{};
}

// Looks the user up by login secret, not by session token, so no session is read or refreshed.
std::string Accounts::SocketUser(std::string_view secret)
{
    if (secret.empty())
        return {};
    auto& query = _world.db.Query("SELECT id FROM users WHERE secret_hash = ? AND bot = 0");
    query.BindBlob(1, Sha256(secret));
    std::string id;
    if (query.Step())
        id = query.Text(0);
    query.Reset();
    return id;
}

bool Accounts::Exists(const std::string& id)
{
    return _world.db.QueryInt("SELECT 1 FROM users WHERE id = ?", id).has_value();
}

// An unknown id counts as no bot. This asks the table, whereas Bots::IsBot asks a set in memory.
bool Accounts::IsBot(const std::string& id)
{
    return _world.db.QueryInt("SELECT bot FROM users WHERE id = ?", id).value_or(0) != 0;
}

std::optional<wire::UserInfo> Accounts::Info(const std::string& id)
{
    return Info(_world.db, id);
}

std::optional<wire::UserInfo> Accounts::Info(store::Database& db, const std::string& id)
{
    // The columns are read by position below, so a new one belongs at the end of the list, or the
    // later indices must move with it.
    auto& query = db.Query(
        "SELECT nick, level, gold_won, country, cubeid, lastlogin, games, games_won, last_won, streak, cubes_placed, "
        "move_seconds, moves_timed, won_cubes FROM users WHERE id = ?");
    query.Bind(1, id);
    if (!query.Step())
        return std::nullopt;
    wire::UserInfo info;
    info.nick = query.Text(0);
    info.level = static_cast<std::int32_t>(query.Int(1));
    info.goldWon = static_cast<std::int32_t>(query.Int(2));
    info.country = query.Text(3);
    info.cubeid = static_cast<std::int32_t>(query.Int(4));
    info.lastlogin = query.Int(5);
    info.games = static_cast<std::int32_t>(query.Int(6));
    info.gamesWon = static_cast<std::int32_t>(query.Int(7));
    info.lastWon = query.Int(8) != 0;
    info.streak = static_cast<std::int32_t>(query.Int(9));
    info.cubesPlaced = static_cast<std::int32_t>(query.Int(10));
    auto movesTimed = query.Int(12);
    // Averages come from stored sums, with 0 when there is nothing to divide by: 90 seconds over
    // 30 timed moves give 3.0, and 45 cubes over 6 wins give 7.5.
    info.timePerMoveAvg = movesTimed > 0 ? static_cast<float>(query.Real(11) / static_cast<double>(movesTimed)) : 0.0f;
    info.cubesPerWinAvg =
        info.gamesWon > 0 ? static_cast<float>(static_cast<double>(query.Int(13)) / info.gamesWon) : 0.0f;
    query.Reset();
    return info;
}

wire::Profile Accounts::Profile(const std::string& id)
{
    return Profile(_world.db, id);
}

// For an unknown id the result holds just that id, with the other fields at their defaults, so a
// caller that must tell the difference asks Exists.
wire::Profile Accounts::Profile(store::Database& db, const std::string& id)
{
    wire::Profile profile;
    profile.userId = id;
    if (auto info = Info(db, id))
        profile.info = *info;
    auto& user = db.Query("SELECT game_id, gamecenter_id, google_id, gold, lastfreetime FROM users WHERE id = ?");
    user.Bind(1, id);
    if (user.Step()) {
        profile.gameId = user.Text(0);
        profile.socialLogins.gameCenterId = user.Text(1);
        profile.socialLogins.googleSignInId = user.Text(2);
        profile.priv.resources.gold = user.Int(3);
        profile.priv.resources.lastfreetime = user.Int(4);
        user.Reset();
    }
    auto& friends = db.Query("SELECT friend_id FROM friends WHERE user_id = ? ORDER BY since, friend_id");
    friends.Bind(1, id);
    while (friends.Step())
        profile.friends.entries.push_back(friends.Text(0));
    auto& cubes = db.Query("SELECT cube FROM cubes_owned WHERE user_id = ? ORDER BY cube");
    cubes.Bind(1, id);
    while (cubes.Step())
        profile.cubes.inventory.push_back(static_cast<std::int32_t>(cubes.Int(0)));
    return profile;
}

void Accounts::Touch(const std::string& id)
{
    _world.db.Run("UPDATE users SET lastlogin = ? WHERE id = ?", _world.clock.Now(), id);
}

void Accounts::Focus(const std::string& id, bool focused)
{
    _world.db.Run("UPDATE users SET focus = ?, lastlogin = ? WHERE id = ?", focused, _world.clock.Now(), id);
}

Status Accounts::SetNick(const std::string& id, std::string_view nick)
{
    auto clean = CleanNick(nick);
    if (!clean)
        return Refuse(Refused::Invalid, "a nickname has 3 to 20 characters and no control characters");
    // Nickname and key change in one statement, so that they cannot drift apart.
    _world.db.Run("UPDATE users SET nick = ?, nick_key = ? WHERE id = ?", *clean, NickKey(*clean), id);
    return Done{};
}

void Accounts::SetSocial(const std::string& id, const wire::SocialLoginRequest& request)
{
    // An empty field keeps the link to that service; a login reports one service at a time.
    _world.db.Run("UPDATE users SET gamecenter_id = CASE WHEN ?1 = '' THEN gamecenter_id ELSE ?1 END, "
                  "google_id = CASE WHEN ?2 = '' THEN google_id ELSE ?2 END WHERE id = ?3",
                  utf8::Prefix(request.gamecenterId, 200), utf8::Prefix(request.googleSignInId, 200), id);
}

// Unlike SetSocial, an empty id replaces the stored one.
void Accounts::SetPush(const std::string& id, const wire::PushID& request)
{
    _world.db.Run("UPDATE users SET push_id = ?, push_platform = ? WHERE id = ?", utf8::Prefix(request.id, 4096),
                  utf8::Prefix(request.platform, 40), id);
}

// The order matters: drop idle sessions from memory, write back newer times, then delete old rows.
// A session stored 30 s before the cutoff but used 10 s after it would lose its row if the delete
// ran first. The lock is held throughout, so no request loads a row that is about to go.
void Accounts::Sweep()
{
    auto oldest = _world.clock.Now() - _world.rules.sessionIdle.count();
    std::lock_guard lock(_sessionsLock);
    for (auto it = _sessions.begin(); it != _sessions.end();)
        it = it->second.lastUsed < oldest ? _sessions.erase(it) : std::next(it);
    // A session used since it was last written has a newer time in memory; keep it.
    for (auto& [hash, session] : _sessions)
        if (session.lastStored < oldest) {
            auto& update = _world.db.Query("UPDATE sessions SET last_used = ? WHERE token_hash = ?");
            update.Bind(1, session.lastUsed).BindBlob(2, hash).Run();
            session.lastStored = session.lastUsed;
        }
    _world.db.Run("DELETE FROM sessions WHERE last_used < ?", oldest);
}

// Empty both for a user without a game and for an unknown id.
std::string Accounts::CurrentGame(const std::string& id)
{
    auto& query = _world.db.Query("SELECT game_id FROM users WHERE id = ?");
    query.Bind(1, id);
    std::string game;
    if (query.Step())
        game = query.Text(0);
    query.Reset();
    return game;
}

} // namespace quadlo::server::game
