#pragma once
// Friends, player search and challenges between friends. Callers hold World::lock, except for the
// reads given a connection of their own (a reader, inside the caller's Snapshot).

#include <optional>
#include <string>
#include <string_view>

#include "protocol/Friends.h"
#include "server/game/Result.h"

namespace quadlo::server::store {
class Database;
}

namespace quadlo::server::game {

struct World;

class Social {
public:
    explicit Social(World& world) : _world(world) {}

    // By exact id (with or without the "-") or by nickname prefix; never oneself or a bot; at most 20.
    wire::FriendsListResponse Search(store::Database& db, const std::string& userId, std::string_view text);
    wire::FriendsListResponse List(store::Database& db, const std::string& userId);
    // Both players' lists follow; the other player is told over the push channel.
    Status Add(const std::string& userId, const std::string& friendId);
    Status Remove(const std::string& userId, const std::string& friendId);
    wire::FriendConnections Connections(store::Database& db, const std::string& userId);

    Result<wire::FriendConnection> ChallengeNew(const std::string& userId, const std::string& friendId,
                                                std::int64_t stage);
    // "Play now" or "challenge back": the other player is now the one to answer.
    Result<wire::FriendConnection> ChallengeUpdate(const std::string& userId, const std::string& friendId);
    Result<wire::FriendConnection> ChallengeReject(const std::string& userId, const std::string& friendId);

    // The active challenge of the pair, if one is open and younger than 25 hours.
    std::optional<wire::Challenge> OpenChallenge(const std::string& a, const std::string& b);
    // Inside the caller's transaction: the challenge led to `matchId` and is no longer open.
    void CloseChallenge(const std::string& a, const std::string& b, const std::string& matchId);

    bool AreFriends(const std::string& a, const std::string& b);

private:
    wire::FriendConnection Connection(store::Database& db, const std::string& userId, const std::string& friendId);
    std::optional<wire::Challenge> StoredChallenge(store::Database& db, const std::string& a, const std::string& b);

    World& _world;
};

} // namespace quadlo::server::game
