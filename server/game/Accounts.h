#pragma once
// Accounts, login secrets and sessions, and the player's own record. Callers hold World::lock,
// except for the reads that take a connection of their own (TryAuthorize, Info and Profile with
// a reader): the sessions kept in memory have a lock of their own.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/Account.h"
#include "server/game/Result.h"

namespace quadlo::server::store {
class Database;
}

namespace quadlo::server::game {

struct World;

struct Registration {
    std::string userId;
    std::string secret;
    std::string token;
};

class Accounts {
public:
    explicit Accounts(World& world) : _world(world) {}

    Result<Registration> Register(std::optional<std::int64_t> build);
    // The new session token; Unauthenticated for an unknown user or a wrong secret (checked in constant time).
    Result<std::string> Login(const std::string& userId, std::string_view secret, std::optional<std::int64_t> build);
    // Unauthenticated for a dead token or one of another user, OutdatedClient for a session of a too old build.
    Status Validate(const std::string& userId, std::string_view token);
    // For every other route of a user: Unauthenticated without or with a dead token, Forbidden for another user's id.
    Status Authorize(const std::string& userId, std::string_view token);
    // Authorize on a read-only connection, without World::lock; none when the session needs a
    // write first (expired, or its last use due to be stored): then Authorize decides.
    std::optional<Status> TryAuthorize(store::Database& reader, const std::string& userId, std::string_view token);
    // The user whose login secret `secret` is, or empty.
    std::string SocketUser(std::string_view secret);

    // Creates an account inside the caller's transaction, with the starting gold and skins.
    void Create(const std::string& id, std::string_view secretHash, std::string_view nick, std::string_view country,
                bool bot);
    // A user id nobody has yet.
    std::string NewUserId();

    bool Exists(const std::string& id);
    bool IsBot(const std::string& id);
    std::optional<wire::UserInfo> Info(const std::string& id);
    std::optional<wire::UserInfo> Info(store::Database& db, const std::string& id);
    // The whole own record; the login secret is never sent back.
    wire::Profile Profile(const std::string& id);
    wire::Profile Profile(store::Database& db, const std::string& id);

    // A sign of life: login, validate or focus.
    void Touch(const std::string& id);
    void Focus(const std::string& id, bool focused);
    // Trimmed, 3 to 20 characters, no control characters; anything else is Invalid.
    Status SetNick(const std::string& id, std::string_view nick);
    void SetSocial(const std::string& id, const wire::SocialLoginRequest& request);
    void SetPush(const std::string& id, const wire::PushID& request);

    std::string CurrentGame(const std::string& id);

    // Forgets sessions unused for a day, in memory and in the database.
    void Sweep();

    // The nickname rule; the trimmed nickname or none.
    static std::optional<std::string> CleanNick(std::string_view nick);

private:
    struct Session {
        std::string userId;
        std::int64_t build = 0;
        std::int64_t lastUsed = 0;
        std::int64_t lastStored = 0; // last_used as written to the database
    };

    Status CheckBuild(std::optional<std::int64_t> build) const;
    std::string NewSession(const std::string& userId, std::int64_t build);
    // The live session of the token, refreshed as used; none when unknown or expired. Under
    // _sessionsLock.
    Session* FindSession(std::string_view token);
    // The session of a token hash from memory or else from `db`, into memory; none when unknown.
    Session* LoadSession(store::Database& db, const std::string& hash);

    World& _world;
    std::mutex _sessionsLock;
    std::unordered_map<std::string, Session> _sessions; // by token hash
};

} // namespace quadlo::server::game
