#pragma once
// Accounts, login secrets and sessions, and the player's own record. Callers hold World::lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/Account.h"
#include "server/game/Result.h"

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
    // The whole own record; the login secret is never sent back.
    wire::Profile Profile(const std::string& id);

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
    // The live session of the token, refreshed as used; none when unknown or expired.
    Session* FindSession(std::string_view token);

    World& _world;
    std::unordered_map<std::string, Session> _sessions; // by token hash
};

} // namespace quadlo::server::game
