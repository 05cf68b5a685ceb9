#pragma once
// Records of the own account, other players' profiles, sessions, gold and remote logs.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Codec.h"

namespace quadlo::wire {

struct SocialLogins {
    std::string gameCenterId{}; // empty when not linked
    std::string googleSignInId{}; // empty when not linked

    bool operator==(const SocialLogins&) const = default;
};

// Public profile and statistics; also what the server answers for another player.
struct UserInfo {
    std::string nick{};
    std::int32_t level = 0;
    std::int32_t goldWon = 0;
    std::string country{};
    std::int32_t cubeid = 0;
    std::int64_t lastlogin = 0; // server clock (nanoseconds) of the last sign of life
    std::int32_t games = 0;
    std::int32_t gamesWon = 0;
    bool lastWon = false;
    std::int32_t streak = 0;
    std::int32_t cubesPlaced = 0;
    float timePerMoveAvg = 0; // seconds
    float cubesPerWinAvg = 0;

    bool operator==(const UserInfo&) const = default;
};

struct FriendIds {
    std::vector<std::string> entries{}; // user ids

    bool operator==(const FriendIds&) const = default;
};

struct Resources {
    std::int64_t gold = 0;
    std::int64_t lastfreetime = 0; // server clock of the last free-gold claim

    bool operator==(const Resources&) const = default;
};

struct UserPrivate {
    Resources resources{};

    bool operator==(const UserPrivate&) const = default;
};

struct Cubes {
    std::vector<std::int32_t> inventory{}; // ids of owned cube skins

    bool operator==(const Cubes&) const = default;
};

struct Profile {
    std::string userId{};
    std::string secretId{}; // the login secret; the server sends it empty
    std::string gameId{}; // current match, if any
    SocialLogins socialLogins{};
    UserInfo info{};
    FriendIds friends{};
    UserPrivate priv{};
    Cubes cubes{};

    bool operator==(const Profile&) const = default;
};

struct SessionResponse {
    std::string token{};

    bool operator==(const SessionResponse&) const = default;
};

struct RegisterResponse {
    std::string uniqueUserId{};
    std::string secretId{};
    SessionResponse session{};

    bool operator==(const RegisterResponse&) const = default;
};

// A gold purchase reported by the client; the server credits by `id`, never by `amount`.
struct PurchasedRequest {
    std::string platform{}; // always "google"
    std::int32_t amount = 0;
    std::string id{}; // store product id
    std::string storeId{}; // the store's id of the purchase
    std::string receipt{};
    std::string tId{}; // the store's transaction id

    bool operator==(const PurchasedRequest&) const = default;
};

struct AdRewardRequest {
    std::string name{};
    std::int32_t amount = 0;

    bool operator==(const AdRewardRequest&) const = default;
};

// Lower-case "c" in `gamecenterId`, unlike SocialLogins: peers rely on both spellings.
struct SocialLoginRequest {
    std::string gamecenterId{};
    std::string googleSignInId{};

    bool operator==(const SocialLoginRequest&) const = default;
};

struct PushID {
    std::string id{}; // the device's push token
    std::string platform{}; // the push platform name

    bool operator==(const PushID&) const = default;
};

struct LogVar {
    std::string k{};
    std::string v{};

    bool operator==(const LogVar&) const = default;
};

struct LogMsg {
    std::string msg{}; // event name
    std::vector<LogVar> vars{};

    bool operator==(const LogMsg&) const = default;
};

struct LoggingRequest {
    std::vector<LogMsg> msgs{};

    bool operator==(const LoggingRequest&) const = default;
};

template <class V>
void Fields(V& v, SocialLogins& r)
{
    v("gameCenterId", r.gameCenterId);
    v("googleSignInId", r.googleSignInId);
}

template <class V>
void Fields(V& v, UserInfo& r)
{
    v("nick", r.nick);
    v("level", r.level);
    v("goldWon", r.goldWon);
    v("country", r.country);
    v("cubeid", r.cubeid);
    v("lastlogin", r.lastlogin);
    v("games", r.games);
    v("gamesWon", r.gamesWon);
    v("lastWon", r.lastWon);
    v("streak", r.streak);
    v("cubesPlaced", r.cubesPlaced);
    v("timePerMoveAvg", r.timePerMoveAvg);
    v("cubesPerWinAvg", r.cubesPerWinAvg);
}

template <class V>
void Fields(V& v, FriendIds& r)
{
    v("entries", r.entries);
}

template <class V>
void Fields(V& v, Resources& r)
{
    v("gold", r.gold);
    v("lastfreetime", r.lastfreetime);
}

template <class V>
void Fields(V& v, UserPrivate& r)
{
    v("resources", r.resources);
}

template <class V>
void Fields(V& v, Cubes& r)
{
    v("inventory", r.inventory);
}

template <class V>
void Fields(V& v, Profile& r)
{
    v("userId", r.userId);
    v("secretId", r.secretId);
    v("gameId", r.gameId);
    v("socialLogins", r.socialLogins);
    v("info", r.info);
    v("friends", r.friends);
    v("priv", r.priv);
    v("cubes", r.cubes);
}

template <class V>
void Fields(V& v, SessionResponse& r)
{
    v("token", r.token);
}

template <class V>
void Fields(V& v, RegisterResponse& r)
{
    v("uniqueUserId", r.uniqueUserId);
    v("secretId", r.secretId);
    v("session", r.session);
}

template <class V>
void Fields(V& v, PurchasedRequest& r)
{
    v("platform", r.platform);
    v("amount", r.amount);
    v("id", r.id);
    v("storeId", r.storeId);
    v("receipt", r.receipt);
    v("tId", r.tId);
}

template <class V>
void Fields(V& v, AdRewardRequest& r)
{
    v("name", r.name);
    v("amount", r.amount);
}

template <class V>
void Fields(V& v, SocialLoginRequest& r)
{
    v("gamecenterId", r.gamecenterId);
    v("googleSignInId", r.googleSignInId);
}

template <class V>
void Fields(V& v, PushID& r)
{
    v("id", r.id);
    v("platform", r.platform);
}

template <class V>
void Fields(V& v, LogVar& r)
{
    v("k", r.k);
    v("v", r.v);
}

template <class V>
void Fields(V& v, LogMsg& r)
{
    v("msg", r.msg);
    v("vars", r.vars);
}

template <class V>
void Fields(V& v, LoggingRequest& r)
{
    v("msgs", r.msgs);
}

} // namespace quadlo::wire
