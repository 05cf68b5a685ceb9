/*
 * Builds and parses URLs from one table of patterns, so both directions use the same numbered
 * placeholders. Building goes from a function in namespace path through Path and FormatPath to
 * Fill, which puts the percent-encoded arguments in place. Matching splits a target and compares
 * it with the patterns, which are compiled on first use and shared by later calls. Position in the
 * table, enum value and position in the compiled list are the same number throughout.
 */
#include "protocol/Routes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quadlo::wire {
namespace {

using enum Method;

// A placeholder {n} stands for argument n, counted from 1, and must be a whole path segment or a
// whole query value, the only places Compile looks. The number ending some rows is the secret
// argument that RedactTarget masks: 2 in Validate is the token.
constexpr std::array RouteTable = {
    Route{Endpoint::GoldPurchased, Post, "/user/{1}/gold/purchased", "GoldPurchased"},
    Route{Endpoint::ClaimFreeGold, Get, "/user/{1}/gold/claimfree", "ClaimFreeGold"},
    Route{Endpoint::ClaimAdReward, Post, "/user/{1}/adreward", "ClaimAdReward"},
    Route{Endpoint::GetProfile, Get, "/user/{1}/profile", "GetProfile"},
    Route{Endpoint::GetOtherProfile, Get, "/user/{1}/otherprofile/{2}", "GetOtherProfile"},
    Route{Endpoint::UserLogging, Post, "/user/{1}/logging", "UserLogging"},
    Route{Endpoint::PublicLogging, Post, "/logging", "PublicLogging"},
    Route{Endpoint::Focus, Get, "/user/{1}/focus/{2}", "Focus"},
    Route{Endpoint::Validate, Get, "/user/{1}/token/{2}/validate", "Validate", 2},
    Route{Endpoint::Login, Get, "/user/{1}/{2}/login?v={3}", "Login", 2},
    Route{Endpoint::Register, Get, "/user/register?v={1}", "Register"},
    Route{Endpoint::GetTime, Get, "/time", "GetTime"},
    Route{Endpoint::SetNickname, Get, "/user/{1}/nick?v={2}", "SetNickname"},
    Route{Endpoint::SetSSO, Post, "/user/{1}/sso", "SetSSO"},
    Route{Endpoint::SetPushID, Post, "/user/{1}/push", "SetPushID"},
    Route{Endpoint::Match, Get, "/user/{1}/match/{2}?d={3}", "Match"},
    Route{Endpoint::GetGame, Get, "/user/{1}/game", "GetGame"},
    Route{Endpoint::Move, Get, "/user/{1}/game/move?v={2}", "Move"},
    Route{Endpoint::Leave, Get, "/user/{1}/game/leave", "Leave"},
    Route{Endpoint::Giveup, Get, "/user/{1}/game/giveup", "Giveup"},
    Route{Endpoint::CameraAngle, Get, "/user/{1}/game/cam?v={2}", "CameraAngle"},
    Route{Endpoint::SendChat, Get, "/user/{1}/game/chat/send?v={2}", "SendChat"},
    Route{Endpoint::GetChat, Get, "/user/{1}/game/chat?v={2}", "GetChat"},
    Route{Endpoint::FriendsSearch, Get, "/user/{1}/friends/search?v={2}", "Friends.Search"},
    Route{Endpoint::FriendsList, Get, "/user/{1}/friends/list", "Friends.List"},
    Route{Endpoint::FriendsAdd, Get, "/user/{1}/friends/{2}/add", "Friends.Add"},
    Route{Endpoint::FriendsRemove, Get, "/user/{1}/friends/{2}/remove", "Friends.Remove"},
    Route{Endpoint::FriendsConnections, Get, "/user/{1}/friends/connections", "Friends.Connections"},
    Route{Endpoint::ChallengeNew, Get, "/user/{1}/challenge/{2}/new/{3}", "Friends.ChallengeNew"},
    Route{Endpoint::ChallengeUpdate, Get, "/user/{1}/challenge/{2}/update", "Friends.ChallengeUpdate"},
    Route{Endpoint::ChallengeReject, Get, "/user/{1}/challenge/{2}/reject", "Friends.ChallengeReject"},
    Route{Endpoint::ChallengeMatch, Get, "/user/{1}/challenge/{2}/match", "Friends.ChallengeMatch"},
    Route{Endpoint::CubeBuy, Get, "/user/{1}/cubes/{2}/buy", "Cube.Buy"},
    Route{Endpoint::CubeSelect, Get, "/user/{1}/cubes/{2}/select", "Cube.Select"},
    Route{Endpoint::PubSub, Get, "/pubsub/{1}", "PubSub", 1},
};

// The enum value is used directly as an index here and in the compiled list, so a row out of place
// would give an endpoint another one's pattern.
static_assert(
    [] {
        for (std::size_t i = 0; i < RouteTable.size(); ++i)
            if (static_cast<std::size_t>(RouteTable[i].endpoint) != i)
                return false;
        return true;
    }(),
    "routes must be listed in the order of Endpoint");

// A pattern split once into what MatchRoute compares.
struct Compiled {
    struct Segment {
        // A view into the pattern text in RouteTable, which lives as long as the program.
        std::string_view literal;
        int arg = 0; // 0 for a literal segment
    };
    struct Query {
        std::string_view key;
        int arg = 0;
    };
    std::vector<Segment> segments;
    std::vector<Query> query;
    // The highest placeholder number, not a tally of placeholders, because it sizes the argument
    // list.
    int argCount = 0;
};

// Gives 2 for "{2}" and 0 for literal text. Zero is free to mean "no placeholder" because
// numbering starts at 1.
int PlaceholderIndex(std::string_view text)
{
    if (text.size() < 3 || text.front() != '{' || text.back() != '}')
        return 0;
    int n = 0;
    std::from_chars(text.data() + 1, text.data() + text.size() - 1, n);
    return n;
}

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty text gives one empty part. The
// parts are views and last only as long as the text they were cut from.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// For "/user/{1}/nick?v={2}" this gives the segments user, argument 1 and nick, the query key v
// for argument 2, and an argCount of 2.
Compiled Compile(std::string_view pattern)
{
    Compiled compiled;
    auto question = pattern.find('?');
    // Skips the leading '/', which would add an empty first segment; MatchRoute drops it from the
    // target too.
    auto path = pattern.substr(1, question == std::string_view::npos ? std::string_view::npos : question - 1);
    for (auto segment : Split(path, '/')) {
        int arg = PlaceholderIndex(segment);
        compiled.segments.push_back({arg ? std::string_view{} : segment, arg});
        compiled.argCount = std::max(compiled.argCount, arg);
    }
    if (question != std::string_view::npos) {
        for (auto pair : Split(pattern.substr(question + 1), '&')) {
            auto equals = pair.find('=');
            int arg = PlaceholderIndex(pair.substr(equals + 1));
            compiled.query.push_back({pair.substr(0, equals), arg});
            compiled.argCount = std::max(compiled.argCount, arg);
        }
    }
    return compiled;
}

const std::vector<Compiled>& CompiledRoutes()
{
    // Initialised once even when several threads make the first call, and only read afterwards.
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> all;
        for (const auto& route : RouteTable)
            all.push_back(Compile(route.pattern));
        return all;
    }();
    return compiled;
}

// Fills the pattern's placeholders; `encode` turns an argument into its text in the URL.
template <class Encode>
std::string Fill(std::string_view pattern, Encode encode)
{
    std::string out;
    // Each pass copies the text up to the next '{', then what encode returns for the placeholder.
    // Inserted text is not scanned again, so braces in an argument are never taken for a
    // placeholder.
    while (!pattern.empty()) {
        auto open = pattern.find('{');
        out.append(pattern.substr(0, open));
        if (open == std::string_view::npos)
            break;
        auto close = pattern.find('}', open);
        out.append(encode(PlaceholderIndex(pattern.substr(open, close - open + 1))));
        pattern.remove_prefix(close + 1);
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // PercentDecode tests for this negative value before it combines two digits.
    return -1;
}

std::string Path(Endpoint endpoint, std::initializer_list<std::string> args)
{
    // The span borrows the list's strings, which outlive this call; FormatPath returns a string of
    // its own.
    return FormatPath(endpoint, std::span<const std::string>(args.begin(), args.size()));
}

// Needed for the braced lists below: std::string converts from string_view only explicitly, so a
// view could not be listed directly.
std::string Text(std::string_view text)
{
    return std::string(text);
}
std::string Text(int value)
{
    return std::to_string(value);
}

} // namespace

std::span<const Route> Routes()
{
    return RouteTable;
}

const Route& RouteOf(Endpoint endpoint)
{
    // at throws std::out_of_range beyond the table. FormatPath relies on that before it indexes
    // the compiled list unchecked.
    return RouteTable.at(static_cast<std::size_t>(endpoint));
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a byte above 127 in a signed char would make c >> 4 a negative index. The
    // bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        // '/', '?', '&' and '+' are not in this set, so an argument cannot end its own segment or
        // query pair. A space becomes "%20", which decodes alike with either value of plusIsSpace.
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 15]);
        }
    }
    return out;
}

// None when a '%' is not followed by two hex digits. Decoding is a single pass, so "%2541" gives
// "%41", and the resulting bytes are not checked to be UTF-8.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" fails as 0 + 2 >= 2, while "%41" passes
            // and gives 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            // Only a literal '+' becomes a space; an escaped one, "%2B", took the branch above and
            // stays a plus.
            out.push_back(plusIsSpace && c == '+' ? ' ' : c);
        }
    }
    return out;
}

std::string FormatPath(Endpoint endpoint, std::span<const std::string> args)
{
    const auto& route = RouteOf(endpoint);
    const auto& compiled = CompiledRoutes()[static_cast<std::size_t>(endpoint)];
    // The lambda below indexes args unchecked, so the count has to be right first.
    if (args.size() != static_cast<std::size_t>(compiled.argCount))
        throw std::invalid_argument(std::string(route.name) + " takes " + std::to_string(compiled.argCount) +
                                    " arguments, got " + std::to_string(args.size()));
    // SetNickname with "u1" and "a b" gives "/user/u1/nick?v=a%20b".
    return Fill(route.pattern, [&](int n) { return PercentEncode(args[n - 1]); });
}

const std::string& RouteMatch::Arg(int n) const
{
    // n counts from 1 like the placeholders. For 0 the cast turns -1 into a huge index, so at
    // throws as it does past the end.
    return args.at(static_cast<std::size_t>(n - 1));
}

std::optional<std::int64_t> RouteMatch::IntArg(int n) const
{
    const auto& text = Arg(n);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12x" is refused, as are "+5", " 5" and values beyond
    // 64 bits.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> RouteMatch::FloatArg(int n) const
{
    const auto& text = Arg(n);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The path picks the route, then the query fills the remaining arguments. The HTTP method is not
// compared, so that is left to the caller. An argument can come back empty, from an empty segment
// or a missing query key.
std::optional<RouteMatch> MatchRoute(std::string_view target)
{
    target = target.substr(0, target.find('#'));
    auto question = target.find('?');
    auto path = target.substr(0, question);
    auto query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // A trailing slash adds an empty segment, so "/time/" has two and does not match "/time".
    auto segments = Split(path.substr(1), '/');

    const auto& compiled = CompiledRoutes();
    std::optional<RouteMatch> best;
    // One flag per segment, true for a literal, compared from the left. "/user/u/match/login" fits
    // both Login (1,0,0,1) and Match (1,0,1,0); Match wins at the third flag.
    std::vector<bool> bestLiterals;
    for (std::size_t r = 0; r < RouteTable.size(); ++r) {
        const auto& pattern = compiled[r];
        if (pattern.segments.size() != segments.size())
            continue;
        // Sized up front so that path and query can each store by argument number; what neither
        // fills stays empty.
        RouteMatch match{&RouteTable[r], std::vector<std::string>(static_cast<std::size_t>(pattern.argCount))};
        std::vector<bool> literals;
        bool ok = true;
        for (std::size_t i = 0; ok && i < segments.size(); ++i) {
            const auto& want = pattern.segments[i];
            literals.push_back(want.arg == 0);
            if (want.arg == 0) {
                // Literals are compared with the raw text and only arguments are decoded.
                // Splitting came first, so "%2F" in an argument becomes a '/' without starting a
                // new segment.
                ok = segments[i] == want.literal;
            } else if (auto value = PercentDecode(segments[i])) {
                match.args[want.arg - 1] = std::move(*value);
            } else {
                ok = false;
            }
        }
        if (!ok)
            continue;
        // Static segments beat placeholders, the leftmost difference deciding: "/user/u/match/x" is Match.
        if (best && !(literals > bestLiterals))
            continue;
        best = std::move(match);
        bestLiterals = std::move(literals);
    }
    if (!best)
        return std::nullopt;

    const auto& pattern = compiled[static_cast<std::size_t>(best->route->endpoint)];
    // Each wanted key takes its first pair: in "v=1&x=2&v=3" v is 1, and x is ignored if the
    // pattern lacks it. A broken escape met on the way rejects the whole target instead of trying
    // a less specific route.
    for (const auto& want : pattern.query) {
        for (auto pair : Split(query, '&')) {
            auto equals = pair.find('=');
            auto key = PercentDecode(pair.substr(0, equals), true);
            if (!key)
                return std::nullopt;
            if (*key != want.key)
                continue;
            // A key without '=' counts as present with an empty value, so "v" and "v=" read alike.
            auto value =
                PercentDecode(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1), true);
            if (!value)
                return std::nullopt;
            best->args[want.arg - 1] = std::move(*value);
            break;
        }
    }
    return best;
}

std::string RedactTarget(std::string_view target)
{
    auto match = MatchRoute(target);
    if (!match) {
        // Without a route nothing tells which part is secret, so the query and all after the first
        // segment are dropped: "/user/u1/x?v=1" gives "/user/...". A path of one segment is kept
        // whole.
        auto path = target.substr(0, target.find_first_of("?#"));
        auto second = path.find('/', 1);
        return second == std::string_view::npos ? std::string(path) : std::string(path.substr(0, second)) + "/...";
    }
    if (match->route->secretArg == 0)
        return std::string(target);
    return Fill(match->route->pattern, [&](int n) {
        return n == match->route->secretArg ? std::string("***") : PercentEncode(match->Arg(n));
    });
}

std::string FormatFloat(float value)
{
    char buffer[32];
    // Writes the shortest text that reads back as the same float, whatever the locale: 0.1f gives
    // "0.1".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

// Only the key is appended, after a '/' if baseUrl lacks one, so any path in front of it must
// already be in baseUrl.
std::string PubSubUrl(std::string_view baseUrl, std::string_view key)
{
    std::string url(baseUrl);
    if (url.empty() || url.back() != '/')
        url.push_back('/');
    return url + PercentEncode(key);
}

namespace path {
// These builders list their arguments in placeholder order. FormatPath throws on a wrong count,
// but two swapped strings would go unnoticed.
std::string GoldPurchased(std::string_view u)
{
    return Path(Endpoint::GoldPurchased, {Text(u)});
}
std::string ClaimFreeGold(std::string_view u)
{
    return Path(Endpoint::ClaimFreeGold, {Text(u)});
}
std::string ClaimAdReward(std::string_view u)
{
    return Path(Endpoint::ClaimAdReward, {Text(u)});
}
std::string GetProfile(std::string_view u)
{
    return Path(Endpoint::GetProfile, {Text(u)});
}
std::string GetOtherProfile(std::string_view u, std::string_view other)
{
    return Path(Endpoint::GetOtherProfile, {Text(u), Text(other)});
}
std::string UserLogging(std::string_view u)
{
    return Path(Endpoint::UserLogging, {Text(u)});
}
std::string PublicLogging()
{
    return Path(Endpoint::PublicLogging, {});
}
std::string Focus(std::string_view u, int focused)
{
    return Path(Endpoint::Focus, {Text(u), Text(focused)});
}
std::string Validate(std::string_view u, std::string_view token)
{
    return Path(Endpoint::Validate, {Text(u), Text(token)});
}
std::string Login(std::string_view u, std::string_view secret, int build)
{
    return Path(Endpoint::Login, {Text(u), Text(secret), Text(build)});
}
// There is no user yet, so argument 1 is the build here: 7 gives "/user/register?v=7".
std::string Register(int build)
{
    return Path(Endpoint::Register, {Text(build)});
}
std::string GetTime()
{
    return Path(Endpoint::GetTime, {});
}
std::string SetNickname(std::string_view u, std::string_view nick)
{
    return Path(Endpoint::SetNickname, {Text(u), Text(nick)});
}
std::string SetSSO(std::string_view u)
{
    return Path(Endpoint::SetSSO, {Text(u)});
}
std::string SetPushID(std::string_view u)
{
    return Path(Endpoint::SetPushID, {Text(u)});
}
// Stage 2 and 30 seconds for "u1" give "/user/u1/match/2?d=30".
std::string Match(std::string_view u, int stage, int seconds)
{
    return Path(Endpoint::Match, {Text(u), Text(stage), Text(seconds)});
}
std::string GetGame(std::string_view u)
{
    return Path(Endpoint::GetGame, {Text(u)});
}
std::string Move(std::string_view u, int column)
{
    return Path(Endpoint::Move, {Text(u), Text(column)});
}
std::string Leave(std::string_view u)
{
    return Path(Endpoint::Leave, {Text(u)});
}
std::string Giveup(std::string_view u)
{
    return Path(Endpoint::Giveup, {Text(u)});
}
// A large value may be written with a plus, as in "1e+20"; encoding makes it "%2B", so the query
// decoder does not read it as a space.
std::string CameraAngle(std::string_view u, float angle)
{
    return Path(Endpoint::CameraAngle, {Text(u), FormatFloat(angle)});
}
std::string SendChat(std::string_view u, int msgType)
{
    return Path(Endpoint::SendChat, {Text(u), Text(msgType)});
}
std::string GetChat(std::string_view u, int minIndex)
{
    return Path(Endpoint::GetChat, {Text(u), Text(minIndex)});
}
// Free text stays one query value: "a&b" is sent as "a%26b".
std::string FriendsSearch(std::string_view u, std::string_view text)
{
    return Path(Endpoint::FriendsSearch, {Text(u), Text(text)});
}
std::string FriendsList(std::string_view u)
{
    return Path(Endpoint::FriendsList, {Text(u)});
}
std::string FriendsAdd(std::string_view u, std::string_view f)
{
    return Path(Endpoint::FriendsAdd, {Text(u), Text(f)});
}
std::string FriendsRemove(std::string_view u, std::string_view f)
{
    return Path(Endpoint::FriendsRemove, {Text(u), Text(f)});
}
std::string FriendsConnections(std::string_view u)
{
    return Path(Endpoint::FriendsConnections, {Text(u)});
}
// "u1", "f2" and stage 3 give "/user/u1/challenge/f2/new/3".
std::string ChallengeNew(std::string_view u, std::string_view f, int stage)
{
    return Path(Endpoint::ChallengeNew, {Text(u), Text(f), Text(stage)});
}
std::string ChallengeUpdate(std::string_view u, std::string_view f)
{
    return Path(Endpoint::ChallengeUpdate, {Text(u), Text(f)});
}
std::string ChallengeReject(std::string_view u, std::string_view f)
{
    return Path(Endpoint::ChallengeReject, {Text(u), Text(f)});
}
std::string ChallengeMatch(std::string_view u, std::string_view f)
{
    return Path(Endpoint::ChallengeMatch, {Text(u), Text(f)});
}
std::string CubeBuy(std::string_view u, int cube)
{
    return Path(Endpoint::CubeBuy, {Text(u), Text(cube)});
}
std::string CubeSelect(std::string_view u, int cube)
{
    return Path(Endpoint::CubeSelect, {Text(u), Text(cube)});
}
} // namespace path

} // namespace quadlo::wire
