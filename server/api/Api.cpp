/*
 * Takes HTTP requests to the game services and turns the outcome into responses. Handle wraps
 * Dispatch with error mapping, counters and the postponed wait for the disk; Dispatch checks path
 * and method, and Route decodes the body and chooses how to run the request. Reads try a snapshot
 * on the thread's own connection, requests about a match go through Play without holding the game
 * lock around them, and the rest run in Change under that lock. A read that cannot be settled on
 * the snapshot falls through to one of the other two. Replies carry their records out of the lock
 * and are encoded afterwards.
 */
#include "server/api/Api.h"

#include <chrono>
#include <mutex>
#include <sstream>
#include <utility>

#include "protocol/Utf8.h"
#include "protocol/Wire.h"
#include "server/Log.h"
#include "server/Utf8.h"
#include "server/game/Accounts.h"
#include "server/game/Clock.h"
#include "server/game/Economy.h"
#include "server/game/GameLock.h"
#include "server/game/LogBook.h"
#include "server/game/Matches.h"
#include "server/game/Matchmaking.h"
#include "server/game/Scheduler.h"
#include "server/game/Social.h"
#include "server/game/World.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"
#include "server/store/Readers.h"

namespace quadlo::server::api {

namespace {

// The pace of one player's chat and aims across the nodes of a cluster: each node allows 4 chat
// messages a second and 30 a minute, and 4 aims a second, in its own copy of the match.
constexpr double SharedChatBurst = 4;
// The 30.0 matters: 30 a minute is 0.5 a second, while whole numbers would divide to 0.
constexpr double SharedChatsPerSecond = 30.0 / 60;
constexpr double SharedAimBurst = 4;
constexpr double SharedAimsPerSecond = 4;

using net::Response;
using wire::Endpoint;

// 65,536 bytes, for everything but the two log endpoints, which BodyLimit gives a limit of their
// own.
constexpr std::size_t MaxBodyBytes = 64 * 1024;

// Never throws: stored text that is not UTF-8 is replaced rather than failing the answer.
template <class T>
std::string Encode(const T& record)
{
    // -1 writes the JSON on one line, and false leaves non-ASCII text as UTF-8 instead of escaping
    // it. The replace handler puts U+FFFD where bytes are invalid, where the default handler would
    // throw.
    return wire::ToJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
Response Ok(const T& record)
{
    return Response::Json(Encode(record));
}

int StatusOf(game::Refused reason)
{
    // There is no default case, so a compiler can warn when a new reason is missing here. The
    // return below the switch serves values outside the enum.
    switch (reason) {
    case game::Refused::Invalid: return 400;
    case game::Refused::Unauthenticated: return 401;
    case game::Refused::ShortOfGold: return 402;
    case game::Refused::Forbidden: return 403;
    case game::Refused::NotFound: return 404;
    case game::Refused::Conflict: return 409;
    case game::Refused::OutdatedClient: return 426;
    case game::Refused::TooMany: return 429;
    }
    return 400;
}

Response Fail(const game::Refusal& refusal)
{
    // This refusal has a response form of its own that tells the client to wait one second; the
    // refusal's message is not used for it.
    if (refusal.reason == game::Refused::TooMany)
        return Response::TooMany(std::chrono::seconds(1));
    return Response::Error(StatusOf(refusal.reason), refusal.message);
}

Response Empty()
{
    return Response::Json("{}");
}

} // namespace

// An answer decided under the game lock; a record in it is encoded once the lock is released.
struct Api::Reply {
    Response response;
    // Empty when the response is already complete, as for errors and plain {} answers.
    std::function<std::string()> encode{};

    // Implicit on purpose: a function returning Reply can then return a Response, such as
    // Fail(...), as it is.
    Reply(Response r) : response(std::move(r)) {}

    template <class T>
    static Reply Later(T record)
    {
        Reply reply(Response::Json({}));
        // The closure owns its record, so encoding it after the lock is gone reads nothing that
        // another thread could be changing.
        reply.encode = [record = std::move(record)] { return Encode(record); };
        return reply;
    }

    // Consumes the reply, as the && says: the response is moved out, so call it once, after the
    // lock's scope has ended.
    Response Done() &&
    {
        if (encode)
            response.body = encode();
        return std::move(response);
    }
};

namespace {

template <class T>
Api::Reply Later(T record)
{
    return Api::Reply::Later(std::move(record));
}

template <class T>
Api::Reply Answer(game::Result<T> result)
{
    // A refusal becomes a finished response at once; only a successful value is left to be encoded
    // later.
    if (!result)
        return Fail(result.Error());
    return Later(std::move(result.Value()));
}

std::string_view PathOf(std::string_view target)
{
    // Without a question mark find returns npos and the whole target remains; /metrics?x=1 gives
    // /metrics. The view points into the target and must not outlive it.
    return target.substr(0, target.find('?'));
}

// Requests that need no session: the account's own login steps and the open endpoints.
bool IsOpen(Endpoint endpoint)
{
    // An endpoint not listed here needs a session, so a newly added one is closed until somebody
    // opens it deliberately.
    switch (endpoint) {
    case Endpoint::Register:
    case Endpoint::Login:
    case Endpoint::Validate:
    case Endpoint::GetTime:
    case Endpoint::PublicLogging:
    case Endpoint::PubSub: return true;
    default: return false;
    }
}

// Requests that only read the user's records: answered on a read-only connection when the session
// needs no write.
bool IsRead(Endpoint endpoint)
{
    // An endpoint added here also needs a case in Read. Without one Read returns nothing, and the
    // request goes on to Play or Change.
    switch (endpoint) {
    case Endpoint::GetProfile:
    case Endpoint::GetOtherProfile:
    case Endpoint::GetGame:
    case Endpoint::FriendsSearch:
    case Endpoint::FriendsList:
    case Endpoint::FriendsConnections: return true;
    default: return false;
    }
}

// Requests about the user's current match.
bool IsPlay(Endpoint endpoint)
{
    // GetGame is in IsRead too: Route tries the snapshot first, and Play answers when that gives
    // no result.
    switch (endpoint) {
    case Endpoint::GetGame:
    case Endpoint::Move:
    case Endpoint::Leave:
    case Endpoint::Giveup:
    case Endpoint::CameraAngle:
    case Endpoint::SendChat:
    case Endpoint::GetChat: return true;
    default: return false;
    }
}

} // namespace

Api::Api(Services services, Limits limits)
    : _s(services), _limits(limits), _registrations(limits.registerBurst, limits.registerPerSecond),
      _users(limits.userBurst, limits.userPerSecond), _chats(SharedChatBurst, SharedChatsPerSecond),
      _aims(SharedAimBurst, SharedAimsPerSecond)
{
    // The names keep the four kinds of bucket apart in the shared store. The chat and aim buckets
    // are consulted by Play only when sharing is on; otherwise each node's own limits in the match
    // apply.
    if (limits.shared) {
        _registrations.Share(*limits.shared, "register");
        _users.Share(*limits.shared, "user");
        _chats.Share(*limits.shared, "chat");
        _aims.Share(*limits.shared, "aim");
    }
}

std::size_t Api::BodyLimit(std::string_view target) const
{
    // The decision needs only the target, not the body. A target that matches no route gets the
    // ordinary limit.
    auto match = wire::MatchRoute(target);
    if (match && (match->endpoint() == Endpoint::UserLogging || match->endpoint() == Endpoint::PublicLogging))
        return LogBodyLimit;
    return MaxBodyBytes;
}

// Decides what becomes of a request whose body is over its limit. No value means there is no
// special answer for it here. Log batches are dropped but answered as a success, so the client has
// no error to react to.
std::optional<net::Response> Api::Oversized(const net::Request& request)
{
    auto match = wire::MatchRoute(request.target);
    if (!match || request.method != "POST")
        return std::nullopt;
    if (match->endpoint() == Endpoint::UserLogging) {
        // A user's log still needs a valid session, even though its body is thrown away; the
        // public log has no session to check.
        game::GameLock lock(_s.world);
        if (auto allowed = _s.accounts.Authorize(match->Arg(1), request.session); !allowed)
            return Fail(allowed.Error());
    } else if (match->endpoint() != Endpoint::PublicLogging) {
        return std::nullopt;
    }
    // Counted here because this answer does not come from Handle, which counts its own.
    ++_requests;
    log::Warn("log-batch-dropped", {{"target", wire::RedactTarget(request.target)}});
    return Empty();
}

net::Response Api::Handle(const net::Request& request)
{
    auto started = std::chrono::steady_clock::now();
    Response response;
    // The wait for the disk and the notices are left to the answer (Response::durableAfter).
    game::GameLock::DeferDurability(true);
    // Whatever Dispatch throws becomes a response here: 503 while the database is unavailable, 500
    // for other exceptions. The client gets a fixed text and the details go to the log.
    try {
        response = Dispatch(request);
        // The plain load comes first so that in normal running requests only read the shared flag.
        // When several threads see it set, exchange lets just one of them log the recovery.
        if (_databaseAway.load(std::memory_order_relaxed) && response.status < 500 && _databaseAway.exchange(false))
            log::Info("database-back", {});
    } catch (const store::UnavailableError& e) {
        response = DatabaseAway(e);
    } catch (const std::exception& e) {
        log::Error("request-failed", {{"target", wire::RedactTarget(request.target)}, {"error", e.what()}});
        response = Response::Error(500, "internal error");
    }
    // Reached after the exceptions caught above as well, so the deferral does not leak into the
    // next request, and a commit made before a failure is still waited for.
    game::GameLock::DeferDurability(false);
    response.durableAfter = game::GameLock::TakeDeferred();
    ++_requests;
    // A response adds to one of the two counters at most: 503 counts as failed, 404 as refused,
    // and 200 as neither.
    if (response.status >= 500)
        ++_failed;
    else if (response.status >= 400)
        ++_refused;
    if (log::Enabled(log::Level::Debug)) {
        // Logged as the answer goes out, so that a request in the log has been answered; the
        // time includes the wait for the disk.
        response.sent = [method = request.method, target = wire::RedactTarget(request.target), status = response.status,
                         started] {
            auto micros =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                    .count();
            log::Debug("request", {{"method", method}, {"target", target}, {"status", status}, {"us", micros}});
        };
        // With 0 there is no commit to wait for, so the line is logged at once. The exchange
        // empties the callback first, so it cannot run a second time when the answer is sent.
        if (response.durableAfter == 0)
            std::exchange(response.sent, nullptr)();
    }
    return response;
}

net::Response Api::Dispatch(const net::Request& request)
{
    auto path = PathOf(request.target);
    // When operators have a listener of their own, the main port answers as if these paths did not
    // exist.
    if (path == "/healthz" || path == "/metrics")
        return _limits.separateOperator ? Response::Error(404, "not found") : Operator(request);
    // Without a manual clock this branch is skipped and the path is routed like any other.
    if (path == "/test/clock" && _s.world.clock.Manual()) {
        if (request.method != "POST")
            return Response::Error(405, "method not allowed");
        return TestClock(request.target);
    }
    auto match = wire::MatchRoute(request.target);
    if (!match)
        return Response::Error(404, "not found");
    auto method = match->route->method == wire::Method::Get ? "GET" : "POST";
    if (request.method != method)
        return Response::Error(405, "method not allowed");
    // Some arguments are text that the services receive directly, such as a nickname or a search.
    // Checking them here covers all routes before a body is decoded or a lock taken.
    for (const auto& arg : match->args)
        if (!wire::IsValidUtf8(arg))
            return Response::Error(400, "the address is not valid UTF-8");
    return Route(*match, request);
}

// The entry point of the separate operator listener. It maps exceptions like Handle but leaves the
// request counters alone, so probes and scrapes do not raise the figures they read.
net::Response Api::HandleOperator(const net::Request& request)
{
    auto path = PathOf(request.target);
    if (path != "/healthz" && path != "/metrics")
        return Response::Error(404, "not found");
    try {
        return Operator(request);
    } catch (const store::UnavailableError& e) {
        return DatabaseAway(e);
    } catch (const std::exception& e) {
        log::Error("request-failed", {{"target", wire::RedactTarget(request.target)}, {"error", e.what()}});
        return Response::Error(500, "internal error");
    }
}

net::Response Api::DatabaseAway(const store::UnavailableError& error)
{
    // Logged once while it lasts: every request fails the same way meanwhile.
    if (!_databaseAway.exchange(true))
        log::Error("database-unavailable", {{"error", error.what()}});
    // Handle clears the flag again at the first answer below 500, so a later outage is logged
    // anew.
    auto response = Response::Error(503, "the database is unavailable, try again shortly");
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

net::Response Api::Operator(const net::Request& request)
{
    if (request.method != "GET")
        return Response::Error(405, "method not allowed");
    if (PathOf(request.target) == "/metrics")
        return Metrics();
    // The health check takes the game lock and runs a query, so it succeeds only if the lock can
    // be had and the database answers. An UnavailableError from the query reaches the caller,
    // which answers 503.
    game::GameLock lock(_s.world);
    _s.world.db.QueryInt("SELECT 1");
    return Response::Json(R"({"status":"ok"})");
}

net::Response Api::Route(const wire::RouteMatch& match, const net::Request& request)
{
    auto& world = _s.world;
    auto endpoint = match.endpoint();
    // Needs no session, lock or database, so clients can ask for the time cheaply.
    if (endpoint == Endpoint::GetTime)
        return Response::Text(wire::EncodeServerTime(world.clock.Now()));
    if (endpoint == Endpoint::PubSub)
        return Response::Error(400, "the push channel needs a WebSocket upgrade");

    // Bodies are decoded before the game lock is taken.
    Decoded decoded;
    // The names bind to the fields of Decoded by position, here and again in Change; reordering
    // those fields means changing both lists.
    auto& [logging, purchase, reward, social, pushId] = decoded;
    auto decode = [&](auto& out) -> std::string {
        auto decoded = wire::Decode<std::decay_t<decltype(out)>>(request.body);
        // The decoder's message goes back to the client, so it is cut to at most 200 bytes without
        // splitting a character.
        if (!decoded)
            return std::string(utf8::Prefix(decoded.error, 200));
        out = std::move(decoded.value);
        return {};
    };
    std::string bad;
    // Applies to endpoints that ignore their body too, and comes before the decoding so that the
    // records hold valid text only.
    if (!request.body.empty() && !wire::IsValidUtf8(request.body))
        return Response::Error(400, "the request body is not valid UTF-8");
    switch (endpoint) {
    case Endpoint::UserLogging:
    case Endpoint::PublicLogging: bad = decode(logging); break;
    case Endpoint::GoldPurchased: bad = decode(purchase); break;
    case Endpoint::ClaimAdReward: bad = decode(reward); break;
    case Endpoint::SetSSO: bad = decode(social); break;
    case Endpoint::SetPushID: bad = decode(pushId); break;
    default: break;
    }
    if (!bad.empty())
        return Response::Error(400, bad);

    // Charged before the account is made, so an attempt refused later still uses up the address's
    // allowance. It is also the only pace check for this endpoint, which has no user yet.
    if (endpoint == Endpoint::Register)
        if (auto wait = _registrations.Take(request.peer))
            return Response::TooMany(*wait);

    // Reads of a signed-in user's records take the thread's own connection, without the game lock.
    if (IsRead(endpoint))
        if (auto answer = Read(match, request))
            return std::move(*answer);

    // A match's requests take the match's own lock, and the writer only for their transactions.
    if (IsPlay(endpoint))
        return Play(match, request);

    // The session and the user's pace are checked before the game lock, unless the session needs a
    // write first: the lock then covers only the change.
    bool admitted = false;
    if (!IsOpen(endpoint))
        if (auto allowed = TryAuthorize(match.Arg(1), request)) {
            // Two levels: the outer optional says whether the session could be judged without a
            // write, the inner status says how it was judged. An empty outer value leaves admitted
            // false, and Change then does both checks itself.
            if (!*allowed)
                return Fail(allowed->Error());
            if (auto wait = _users.Take(match.Arg(1)))
                return Response::TooMany(*wait);
            admitted = true;
        }

    // The lock lives only inside this lambda, so the line after it encodes the record without
    // holding up other requests.
    Reply reply = [&] {
        game::GameLock lock(world);
        return Change(match, request, decoded, admitted);
    }();
    return std::move(reply).Done();
}

// No value means that the question could not be settled here, not that it was refused: the caller
// carries on with Play or Change, which check the session again. Refusals come back as responses.
std::optional<net::Response> Api::Read(const wire::RouteMatch& match, const net::Request& request)
{
    const auto& user = match.Arg(1);
    auto& reader = _s.readers.ForThisThread();
    std::optional<Reply> reply;
    {
        // One snapshot covers the session check and the read, so both see the same state of the
        // database.
        store::Snapshot snapshot(reader);
        auto allowed = _s.accounts.TryAuthorize(reader, user, request.session);
        if (!allowed)
            return std::nullopt;
        if (!*allowed)
            return Fail(allowed->Error());
        switch (match.endpoint()) {
        case Endpoint::GetProfile: reply = Later(_s.accounts.Profile(reader, user)); break;
        case Endpoint::GetOtherProfile: {
            auto info = _s.accounts.Info(reader, match.Arg(2));
            reply = info ? Later(*info) : Reply(Response::Error(404, "no such player"));
            break;
        }
        case Endpoint::GetGame: {
            auto current = _s.matches.Current(reader, user);
            if (!current)
                return std::nullopt; // a time-out is due: decided under the lock
            reply = Answer(std::move(*current));
            break;
        }
        case Endpoint::FriendsSearch: reply = Later(_s.social.Search(reader, user, match.Arg(2))); break;
        case Endpoint::FriendsList: reply = Later(_s.social.List(reader, user)); break;
        case Endpoint::FriendsConnections: reply = Later(_s.social.Connections(reader, user)); break;
        default: return std::nullopt;
        }
    }
    // Counted once the read is answered here, not when it falls back to the lock.
    if (auto wait = _users.Take(user))
        return Response::TooMany(*wait);
    // The snapshot has ended with the block above; the record is encoded from the reply's own
    // copy.
    return std::move(*reply).Done();
}

std::optional<game::Status> Api::TryAuthorize(const std::string& user, const net::Request& request)
{
    auto& reader = _s.readers.ForThisThread();
    // A snapshot just for this check. The game lock is not held, so what it saw may have changed
    // by the time the caller acts, and the services still decide about the change itself.
    store::Snapshot snapshot(reader);
    return _s.accounts.TryAuthorize(reader, user, request.session);
}

// The caller must hold the game lock. admitted says that Route has already checked the session and
// charged the user's bucket; doing it again would count one request twice.
Api::Reply Api::Change(const wire::RouteMatch& match, const net::Request& request, const Decoded& decoded,
                       bool admitted)
{
    auto endpoint = match.endpoint();
    static const std::string Nobody;
    // Routes without arguments get the empty name. It is static so that the reference outlives
    // this statement.
    const auto& user = match.args.empty() ? Nobody : match.Arg(1);
    const auto& [logging, purchase, reward, social, pushId] = decoded;
    auto number = [&](int n) { return match.IntArg(n); };
    auto badNumber = [] { return Response::Error(400, "expected a whole number"); };

    switch (endpoint) {
    case Endpoint::Register: {
        // The number is passed on as an optional, as in Login below, so a missing or malformed one
        // is for the accounts to judge and not answered with badNumber.
        auto made = _s.accounts.Register(number(1));
        if (!made)
            return Fail(made.Error());
        return Later(wire::RegisterResponse{made->userId, made->secret, {made->token}});
    }
    case Endpoint::Login: {
        auto token = _s.accounts.Login(user, match.Arg(2), number(3));
        if (!token)
            return Fail(token.Error());
        return Later(wire::SessionResponse{token.Value()});
    }
    case Endpoint::Validate: {
        auto valid = _s.accounts.Validate(user, match.Arg(2));
        return valid ? Empty() : Fail(valid.Error());
    }
    // Stored without a user, so the peer address is the only sign of where the batch came from.
    case Endpoint::PublicLogging: _s.logs.Store("", request.peer, logging); return Empty();
    default: break;
    }

    // Runs for requests that Route could not admit beforehand, for instance because the session
    // needed a write, which is possible here under the lock.
    if (!IsOpen(endpoint) && !admitted) {
        auto allowed = _s.accounts.Authorize(user, request.session);
        if (!allowed)
            return Fail(allowed.Error());
        // A client keeping its own pace stays far below this; a flood of one user stops here.
        if (auto wait = _users.Take(user))
            return Response::TooMany(*wait);
    }
    // The answer to a change already committed: a failure to read it back must not look like a
    // refused change, which the client would repeat.
    auto profile = [&]() -> Reply {
        // A failed read is logged and answered with {} and a success status, since the change
        // itself went through.
        try {
            return Later(_s.accounts.Profile(user));
        } catch (const std::exception& e) {
            log::Error("answer-failed", {{"target", wire::RedactTarget(request.target)}, {"error", e.what()}});
            return Empty();
        }
    };

    switch (endpoint) {
    case Endpoint::GoldPurchased: return Answer(_s.economy.Purchase(user, purchase));
    case Endpoint::ClaimFreeGold: {
        auto claimed = _s.economy.ClaimFree(user);
        // Here and in the similar cases below, the profile is read after the change, so the client
        // gets its new state in the same answer.
        return claimed ? profile() : Fail(claimed.Error());
    }
    case Endpoint::ClaimAdReward: {
        auto paid = _s.economy.AdReward(user, reward);
        return paid ? profile() : Fail(paid.Error());
    }
    // The read endpoints appear again for requests that Read handed back. They now run on the main
    // connection, under the lock.
    case Endpoint::GetProfile: return Later(_s.accounts.Profile(user));
    case Endpoint::GetOtherProfile: {
        auto info = _s.accounts.Info(match.Arg(2));
        return info ? Later(*info) : Response::Error(404, "no such player");
    }
    case Endpoint::UserLogging: _s.logs.Store(user, request.peer, logging); return Empty();
    case Endpoint::Focus: {
        auto focused = number(2);
        if (!focused)
            return badNumber();
        // Any number other than 0 counts as focused.
        _s.accounts.Focus(user, *focused != 0);
        return Empty();
    }
    case Endpoint::SetNickname: {
        auto changed = _s.accounts.SetNick(user, match.Arg(2));
        return changed ? profile() : Fail(changed.Error());
    }
    case Endpoint::SetSSO: _s.accounts.SetSocial(user, social); return profile();
    case Endpoint::SetPushID: _s.accounts.SetPush(user, pushId); return profile();
    case Endpoint::Match: {
        auto stage = number(2);
        if (!stage)
            return badNumber();
        auto found = _s.matchmaking.Poll(user, *stage);
        return found ? Later(wire::MatchingResponse{found.Value()}) : Fail(found.Error());
    }
    case Endpoint::FriendsSearch: return Later(_s.social.Search(_s.world.db, user, match.Arg(2)));
    case Endpoint::FriendsList: return Later(_s.social.List(_s.world.db, user));
    case Endpoint::FriendsAdd: {
        auto added = _s.social.Add(user, match.Arg(2));
        return added ? Empty() : Fail(added.Error());
    }
    case Endpoint::FriendsRemove: {
        auto removed = _s.social.Remove(user, match.Arg(2));
        return removed ? Empty() : Fail(removed.Error());
    }
    case Endpoint::FriendsConnections: return Later(_s.social.Connections(_s.world.db, user));
    case Endpoint::ChallengeNew: {
        auto stage = number(3);
        if (!stage)
            return badNumber();
        return Answer(_s.social.ChallengeNew(user, match.Arg(2), *stage));
    }
    case Endpoint::ChallengeUpdate: return Answer(_s.social.ChallengeUpdate(user, match.Arg(2)));
    case Endpoint::ChallengeReject: return Answer(_s.social.ChallengeReject(user, match.Arg(2)));
    case Endpoint::ChallengeMatch: {
        auto found = _s.matchmaking.ChallengePoll(user, match.Arg(2));
        return found ? Later(wire::MatchingResponse{found.Value()}) : Fail(found.Error());
    }
    case Endpoint::CubeBuy: {
        auto cube = number(2);
        // Checked before the cast to int, which would otherwise fold large numbers onto small
        // ones: 4294967297 would become cube 1.
        if (!cube || *cube < INT32_MIN || *cube > INT32_MAX)
            return badNumber();
        auto bought = _s.economy.BuyCube(user, static_cast<int>(*cube));
        return bought ? Empty() : Fail(bought.Error());
    }
    case Endpoint::CubeSelect: {
        auto cube = number(2);
        if (!cube || *cube < INT32_MIN || *cube > INT32_MAX)
            return badNumber();
        auto selected = _s.economy.SelectCube(user, static_cast<int>(*cube));
        if (!selected)
            return Fail(selected.Error());
        // The selection has already been made, so a missing record gives an empty one and not an
        // error that suggests the choice was refused.
        return Later(_s.accounts.Info(user).value_or(wire::UserInfo{}));
    }
    default: return Response::Error(404, "not found");
    }
}

// Runs a match request without holding the game lock around it; the lock is taken only when the
// session check needs a write, and is released before the match is touched. The matches do their
// own locking.
net::Response Api::Play(const wire::RouteMatch& match, const net::Request& request)
{
    const auto& user = match.Arg(1);
    auto allowed = TryAuthorize(user, request);
    if (!allowed) { // the session needs a write first
        game::GameLock lock(_s.world);
        allowed = _s.accounts.Authorize(user, request.session);
    }
    // allowed holds a status on both paths by now, so only the status itself has to be tested.
    if (!*allowed)
        return Fail(allowed->Error());
    // A GetGame handed back by Read was not charged there, so each request is counted once.
    if (auto wait = _users.Take(user))
        return Response::TooMany(*wait);
    auto number = [&](int n) { return match.IntArg(n); };
    auto badNumber = [] { return Response::Error(400, "expected a whole number"); };
    // The stated return type lets the cases return finished responses and records still to be
    // encoded alike.
    auto reply = [&]() -> Reply {
        switch (match.endpoint()) {
        // Unlike the overload used in Read, this one can settle a time-out that is due, which the
        // read-only path leaves to it.
        case Endpoint::GetGame: return Answer(_s.matches.Current(user));
        case Endpoint::Move: {
            auto column = number(2);
            if (!column)
                return badNumber();
            return Answer(_s.matches.Move(user, *column));
        }
        case Endpoint::Leave: {
            auto left = _s.matches.Leave(user);
            return left ? Empty() : Fail(left.Error());
        }
        case Endpoint::Giveup: return Answer(_s.matches.GiveUp(user));
        case Endpoint::CameraAngle: {
            auto column = match.FloatArg(2);
            if (!column)
                return Response::Error(400, "expected a number");
            // Beyond the pace the aim is dropped quietly, as a node drops it: the next one shows where
            // the player looks.
            if (_limits.shared && _aims.Take(user))
                return Empty();
            auto relayed = _s.matches.Aim(user, *column);
            return relayed ? Empty() : Fail(relayed.Error());
        }
        case Endpoint::SendChat: {
            auto type = number(2);
            if (!type)
                return badNumber();
            // Here the sender is told to wait, whereas an aim is dropped silently: a lost message
            // would be missed, while the next aim replaces the last. On a single node the match's
            // own limit is enough.
            if (_limits.shared)
                if (auto wait = _chats.Take(user))
                    return Response::TooMany(*wait);
            auto sent = _s.matches.SendChat(user, *type);
            return sent ? Later(wire::ChatSendResponse{sent.Value()}) : Fail(sent.Error());
        }
        case Endpoint::GetChat: {
            auto after = number(2);
            if (!after)
                return badNumber();
            return Answer(_s.matches.Chat(user, *after));
        }
        default: return Response::Error(404, "not found");
        }
    }();
    return std::move(reply).Done();
}

// The first part of the result is the user the socket belongs to; an empty one refuses the upgrade
// with the response beside it.
net::Upgrade Api::HandleUpgrade(const net::Request& request)
{
    auto match = wire::MatchRoute(request.target);
    if (!match || match->endpoint() != Endpoint::PubSub)
        return {"", Response::Error(404, "not found")};
    std::string user;
    {
        // The lock is needed only to look up the channel, so it ends before the answer and the log
        // line are made.
        game::GameLock lock(_s.world);
        user = _s.accounts.SocketUser(match->Arg(1));
    }
    if (user.empty())
        return {"", Response::Error(401, "unknown push channel")};
    // Says which node holds a user's socket (the channel's secret stays out of the log).
    if (log::Enabled(log::Level::Debug))
        log::Debug("push-socket", {{"user", user}});
    return {user, {}};
}

// Reached only when Dispatch has found the clock to be manual. Without ?advance= the clock moves
// by 0, but timers that are due still run and the current time is returned.
net::Response Api::TestClock(std::string_view target)
{
    auto query = target.find("?advance=");
    std::int64_t millis = 0;
    if (query != std::string_view::npos) {
        try {
            // 9 is the length of ?advance=. stoll throws when there is no number or it does not
            // fit, which becomes a 400; text after the digits is ignored, so 1500&x=1 advances by
            // 1500 ms.
            millis = std::stoll(std::string(target.substr(query + 9)));
        } catch (const std::exception&) {
            return Response::Error(400, "expected ?advance=<milliseconds>");
        }
    }
    _s.world.clock.Advance(millis * game::Clock::Millisecond);
    // Has to follow the advance: only then do the timers that the step has passed count as due.
    // The time in the answer is read last.
    _s.world.scheduler.RunDue();
    return Response::Text(wire::EncodeServerTime(_s.world.clock.Now()));
}

net::Response Api::Metrics()
{
    std::size_t running = 0;
    std::size_t waiting = 0;
    {
        // Held just long enough to copy the two numbers; the text is built without it, so a scrape
        // hardly delays the game.
        game::GameLock lock(_s.world);
        running = _s.matches.Running();
        waiting = _s.matchmaking.Waiting();
    }
    // Before SetCounters has been called the network figures are reported as zeros.
    auto counters = _counters ? _counters() : net::HttpCounters{};
    std::ostringstream out;
    // The value is generic because the counts come in different integer types. Each call writes
    // the HELP and TYPE lines and then the sample, such as quadlo_players_waiting 3.
    auto metric = [&](const char* name, const char* type, const char* help, auto value) {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n'
            << name << ' ' << value << '\n';
    };
    // The counters are read one after another while requests go on, so totals in one scrape can
    // differ by requests that finish in between.
    metric("quadlo_requests_total", "counter", "Requests answered.", _requests.load());
    metric("quadlo_requests_refused_total", "counter", "Requests answered with a 4xx status.", _refused.load());
    metric("quadlo_request_errors_total", "counter", "Requests answered with a 5xx status.", _failed.load());
    metric("quadlo_requests_malformed_total", "counter", "Requests refused before routing.", counters.malformed);
    metric("quadlo_connections_total", "counter", "TCP connections accepted.", counters.connections);
    metric("quadlo_connections_open", "gauge", "TCP connections open, push sockets included.", counters.open);
    metric("quadlo_connections_over_cap_total", "counter", "Connections closed at once beyond the connection caps.",
           counters.overCap);
    metric("quadlo_accept_errors_total", "counter", "Failed accepts (out of descriptors, say).", counters.acceptErrors);
    metric("quadlo_network_errors_total", "counter", "Reads and writes that failed, closed peers and time-outs aside.",
           counters.networkErrors);
    metric("quadlo_open_sockets", "gauge", "Open push sockets.", _s.hub.OpenSockets());
    metric("quadlo_db_commits_total", "counter", "Database commits.", _s.world.db.Commits());
    metric("quadlo_db_syncs_total", "counter", "Syncs of the database log, each for a group of commits.",
           _s.world.db.GroupSyncs());
    metric("quadlo_matches_running", "gauge", "Matches not yet over.", running);
    metric("quadlo_players_waiting", "gauge", "Players polling for an opponent.", waiting);
    return Response::Text(out.str());
}

} // namespace quadlo::server::api
