#pragma once
// Every URL of the game server in one table: the client builds its requests from it and the
// server routes by it, so the two cannot drift apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::wire {

enum class Method { Get, Post };

enum class Endpoint {
    GoldPurchased,
    ClaimFreeGold,
    ClaimAdReward,
    GetProfile,
    GetOtherProfile,
    UserLogging,
    PublicLogging,
    Focus,
    Validate,
    Login,
    Register,
    GetTime,
    SetNickname,
    SetSSO,
    SetPushID,
    Match,
    GetGame,
    Move,
    Leave,
    Giveup,
    CameraAngle,
    SendChat,
    GetChat,
    FriendsSearch,
    FriendsList,
    FriendsAdd,
    FriendsRemove,
    FriendsConnections,
    ChallengeNew,
    ChallengeUpdate,
    ChallengeReject,
    ChallengeMatch,
    CubeBuy,
    CubeSelect,
    PubSub, // the WebSocket upgrade of a user's push channel
};

struct Route {
    Endpoint endpoint;
    Method method;
    // Path and query under the base URL; "{n}" is the n-th argument, numbered from 1 in
    // template order, e.g. "/user/{1}/match/{2}?d={3}". A placeholder fills a whole path
    // segment or a whole query value.
    std::string_view pattern;
    std::string_view name; // the endpoint's name, for logs and metrics
    int secretArg = 0; // the argument that is a secret or token (0: none); never log it
};

// All routes, in the order of Endpoint.
std::span<const Route> Routes();
const Route& RouteOf(Endpoint endpoint);

// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~.
std::string PercentEncode(std::string_view text);
// Undoes PercentEncode; none when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace = false);

// The path and query of `endpoint` with `args` (in template order) percent-encoded into it;
// the caller prepends the base URL. Throws std::invalid_argument on a wrong argument count.
std::string FormatPath(Endpoint endpoint, std::span<const std::string> args);

// A recognised request target.
struct RouteMatch {
    const Route* route = nullptr;
    std::vector<std::string> args{}; // decoded; args[0] is "{1}"; a query key that is absent gives ""

    Endpoint endpoint() const { return route->endpoint; }
    // The n-th argument, numbered as in the pattern (from 1).
    const std::string& Arg(int n) const;
    // The n-th argument as a whole decimal integer or number; none when it is not one.
    std::optional<std::int64_t> IntArg(int n) const;
    std::optional<float> FloatArg(int n) const;
};

// Recognises a request target (path with optional query) whatever its method; the caller
// compares route->method to answer 405. Literal segments win over placeholders, from the left.
// Unknown query keys are ignored; in query values "+" means a space.
std::optional<RouteMatch> MatchRoute(std::string_view target);

// The target with secret arguments replaced by "***", fit for logs; an unknown target keeps only
// its path's first segment.
std::string RedactTarget(std::string_view target);

// Writes the angle as the shortest decimal that reads back the same, "3" for 3.0.
std::string FormatFloat(float value);

// Request paths, one function per endpoint, arguments in template order.
namespace path {
std::string GoldPurchased(std::string_view userId);
std::string ClaimFreeGold(std::string_view userId);
std::string ClaimAdReward(std::string_view userId);
std::string GetProfile(std::string_view userId);
std::string GetOtherProfile(std::string_view userId, std::string_view otherId);
std::string UserLogging(std::string_view userId);
std::string PublicLogging();
std::string Focus(std::string_view userId, int focused);
std::string Validate(std::string_view userId, std::string_view token);
std::string Login(std::string_view userId, std::string_view secret, int buildNumber);
std::string Register(int buildNumber);
std::string GetTime();
std::string SetNickname(std::string_view userId, std::string_view nickname);
std::string SetSSO(std::string_view userId);
std::string SetPushID(std::string_view userId);
std::string Match(std::string_view userId, int stage, int durationSeconds);
std::string GetGame(std::string_view userId);
std::string Move(std::string_view userId, int column);
std::string Leave(std::string_view userId);
std::string Giveup(std::string_view userId);
std::string CameraAngle(std::string_view userId, float angle);
std::string SendChat(std::string_view userId, int msgType);
std::string GetChat(std::string_view userId, int minIndex);
std::string FriendsSearch(std::string_view userId, std::string_view text);
std::string FriendsList(std::string_view userId);
std::string FriendsAdd(std::string_view userId, std::string_view friendId);
std::string FriendsRemove(std::string_view userId, std::string_view friendId);
std::string FriendsConnections(std::string_view userId);
std::string ChallengeNew(std::string_view userId, std::string_view friendId, int stage);
std::string ChallengeUpdate(std::string_view userId, std::string_view friendId);
std::string ChallengeReject(std::string_view userId, std::string_view friendId);
std::string ChallengeMatch(std::string_view userId, std::string_view friendId);
std::string CubeBuy(std::string_view userId, int cubeId);
std::string CubeSelect(std::string_view userId, int cubeId);
} // namespace path

// The push channel's socket URL: the pub/sub base URL (which ends in "/pubsub"), "/", and the key.
std::string PubSubUrl(std::string_view baseUrl, std::string_view key);

} // namespace quadlo::wire
