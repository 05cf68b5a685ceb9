#pragma once
// Records of friend lists, the connection between two friends and their challenge.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Codec.h"

namespace quadlo::wire {

struct FriendEntry {
    std::string id{};
    std::string nick{};
    std::string country{};
    std::int32_t level = 0;
    std::int64_t lastlogin = 0; // server clock (nanoseconds)

    bool operator==(const FriendEntry&) const = default;
};

struct FriendsListResponse {
    std::vector<FriendEntry> entries{};

    bool operator==(const FriendsListResponse&) const = default;
};

struct Challenge {
    std::string initiatorId{}; // never changes: it decides which side sees which notice
    std::int32_t stage = 0;
    std::string matchId{}; // the match created for it, if any
    bool active = false;
    std::string waitingOnUser{}; // whose answer the server waits for
    std::int64_t lastUpdate = 0; // server clock (nanoseconds)

    bool operator==(const Challenge&) const = default;
};

struct ConnectionStats {
    std::int32_t wins1 = 0;
    std::int32_t wins2 = 0;
    std::int32_t games = 0;

    bool operator==(const ConnectionStats&) const = default;
};

// The user and one friend; `id1` and `id2` come in either order.
struct FriendConnection {
    std::string id1{};
    std::string id2{};
    Challenge challenge{};
    ConnectionStats stats{};

    bool operator==(const FriendConnection&) const = default;
};

struct FriendConnections {
    std::vector<FriendConnection> items{};

    bool operator==(const FriendConnections&) const = default;
};

template <class V>
void Fields(V& v, FriendEntry& r)
{
    v("id", r.id);
    v("nick", r.nick);
    v("country", r.country);
    v("level", r.level);
    v("lastlogin", r.lastlogin);
}

template <class V>
void Fields(V& v, FriendsListResponse& r)
{
    v("entries", r.entries);
}

template <class V>
void Fields(V& v, Challenge& r)
{
    v("initiatorId", r.initiatorId);
    v("stage", r.stage);
    v("matchId", r.matchId);
    v("active", r.active);
    v("waitingOnUser", r.waitingOnUser);
    v("lastUpdate", r.lastUpdate);
}

template <class V>
void Fields(V& v, ConnectionStats& r)
{
    v("wins1", r.wins1);
    v("wins2", r.wins2);
    v("games", r.games);
}

template <class V>
void Fields(V& v, FriendConnection& r)
{
    v("id1", r.id1);
    v("id2", r.id2);
    v("challenge", r.challenge);
    v("stats", r.stats);
}

template <class V>
void Fields(V& v, FriendConnections& r)
{
    v("items", r.items);
}

} // namespace quadlo::wire
