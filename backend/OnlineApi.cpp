/*
 * Turns each backend call into one REST request: a path builder makes the address, _rest sends it
 * and the typed answer comes back as a promise. Calls differ mainly in how a failure is treated.
 * Through Reported it is logged and its time noted in _lastError, through Logged it is only
 * logged, and a bare promise leaves it wholly to the caller. In all three cases the caller still
 * receives the error.
 */
#include "backend/OnlineApi.h"

#include "backend/Logged.h"
#include "backend/Session.h"
#include "core/Log.h"
#include "engine/MainLoop.h"
#include "platform/http/HttpClient.h"
#include "protocol/Routes.h"

namespace quadlo::backend {

namespace path = wire::path;

OnlineApi::OnlineApi(std::string uri, Session& session, engine::MainLoop& loop, platform::HttpLimits limits)
    : _rest(std::move(uri), loop, limits), _session(session), _time(loop.GetTime())
{}

void OnlineApi::SetSessionToken(std::string_view token)
{
    // Set on the HttpClient class and not on _rest, so the header is not tied to this object's own
    // client. Login calls this before it marks the session as logged in.
    platform::HttpClient::SetDefaultHeader(SessionHeader, std::string(token));
}

bool OnlineApi::IsLoggedIn() const
{
    // Reads the flag that Login sets and clears, so LoggingDispatcher changes between public and
    // user batches without being told.
    return _session.IsLoggedIn;
}

void OnlineApi::ReportError(const char* name, const core::Error& error)
{
    core::log::Warning(std::string(name) + ": " + error.message + " -> '" + error.body + "'");
    // Real time since start, not the frame clock that LoggingDispatcher uses for its interval; the
    // two must not be compared.
    _lastError = _time.RealTimeSinceStart();
}

template <class T>
core::Promise<T> OnlineApi::Reported(const char* name, core::Promise<T> promise)
{
    // Callers get this second promise, which is settled only after the report, so their error
    // handlers already see the new _lastError. The value pack may be empty, which lets the same
    // code serve Promise<void>.
    core::Promise<T> reported;
    promise.Done([reported](const auto&... value) mutable { reported.Resolve(value...); },
                 [this, name, reported](const core::Error& error) mutable {
                     ReportError(name, error);
                     reported.Reject(error);
                 });
    return reported;
}

core::Promise<wire::Resources> OnlineApi::GoldPurchased(std::string_view userId, const wire::PurchasedRequest& purchase)
{
    return Reported("GoldPurchased", _rest.Post<wire::Resources>(path::GoldPurchased(userId), purchase));
}

core::Promise<wire::Profile> OnlineApi::ClaimFreeGold(std::string_view userId)
{
    // The claim has no payload, so the user id in the path is all that is sent; ClaimAdReward has
    // one and posts it.
    return Reported("ClaimFreeGold", _rest.Get<wire::Profile>(path::ClaimFreeGold(userId)));
}

core::Promise<wire::Profile> OnlineApi::ClaimAdReward(std::string_view userId, const wire::AdRewardRequest& reward)
{
    return Reported("ClaimAdReward", _rest.Post<wire::Profile>(path::ClaimAdReward(userId), reward));
}

core::Promise<wire::Profile> OnlineApi::GetProfile(std::string_view userId)
{
    return Reported("GetProfile", _rest.Get<wire::Profile>(path::GetProfile(userId)));
}

core::Promise<wire::UserInfo> OnlineApi::GetOtherProfile(std::string_view userId, std::string_view otherId)
{
    // Both ids have the same type, so swapping them would compile: the asking player comes first,
    // the one looked up second.
    return Reported("GetOtherProfile", _rest.Get<wire::UserInfo>(path::GetOtherProfile(userId, otherId)));
}

core::Promise<void> OnlineApi::UserLogging(std::string_view userId, const std::vector<wire::LogMsg>& msgs)
{
    // The failure is logged here, which is why the dispatcher's own error handler only ends the
    // batch.
    return Reported("UserLogging", _rest.Post<void>(path::UserLogging(userId), wire::LoggingRequest{msgs}));
}

core::Promise<void> OnlineApi::PublicLogging(const std::vector<wire::LogMsg>& msgs)
{
    // Takes no user id, so it can be sent before an account exists.
    return Reported("PublicLogging", _rest.Post<void>(path::PublicLogging(), wire::LoggingRequest{msgs}));
}

core::Promise<void> OnlineApi::Focus(std::string_view userId, int focused)
{
    // Left bare, so a failed focus notice neither logs a warning nor touches _lastError.
    return _rest.Get<void>(path::Focus(userId, focused));
}

core::Promise<void> OnlineApi::Validate(std::string_view token, std::string_view userId)
{
    // The path builder wants the user id first, the reverse of this method's parameters; both are
    // text, so the compiler would not notice a mix-up. A refused token is an ordinary outcome that
    // Login handles by logging in.
    return _rest.Get<void>(path::Validate(userId, token));
}

core::Promise<wire::SessionResponse> OnlineApi::Login(std::string_view userId, std::string_view secret, int buildNumber)
{
    // The only request here that passes retry settings, so Login sees an error after the client's
    // own attempts. It is not reported here; Login logs the message and status itself, without the
    // response body that ReportError would add.
    return _rest.Get<wire::SessionResponse>(path::Login(userId, secret, buildNumber),
                                            {LoginRetries, LoginRetryDelaySeconds});
}

core::Promise<wire::RegisterResponse> OnlineApi::Register(int buildNumber)
{
    // No retry settings are passed: Login repeats a failed registration itself after a pause.
    return Reported("Register", _rest.Get<wire::RegisterResponse>(path::Register(buildNumber)));
}

core::Promise<std::int64_t> OnlineApi::GetTime()
{
    // Bare as well: a failed clock request is for the caller to notice and handle.
    return _rest.Get<std::int64_t>(path::GetTime());
}

core::Promise<wire::Profile> OnlineApi::SetNickname(std::string_view userId, std::string_view nickname)
{
    return Reported("SetNickname", _rest.Get<wire::Profile>(path::SetNickname(userId, nickname)));
}

core::Promise<wire::Profile> OnlineApi::SetSSO(std::string_view userId, const wire::SocialLoginRequest& payload)
{
    // Logged only: a failed link must not make the session look broken.
    return Logged("SetSSO", _rest.Post<wire::Profile>(path::SetSSO(userId), payload));
}

core::Promise<wire::Profile> OnlineApi::SetPushID(std::string_view userId, const wire::PushID& id)
{
    return Reported("SetPushID", _rest.Post<wire::Profile>(path::SetPushID(userId), id));
}

core::Promise<wire::MatchingResponse> OnlineApi::Match(std::string_view userId, int stage, int durationSeconds)
{
    return Reported("Match", _rest.Get<wire::MatchingResponse>(path::Match(userId, stage, durationSeconds)));
}

core::Promise<wire::GameInfo> OnlineApi::GetGame(std::string_view userId)
{
    return Reported("GetGame", _rest.Get<wire::GameInfo>(path::GetGame(userId)));
}

core::Promise<wire::GameInfo> OnlineApi::Move(std::string_view userId, int column)
{
    // The move travels in the path of a GET, and the answer is the game as a whole, of the same
    // type as GetGame returns.
    return Reported("Move", _rest.Get<wire::GameInfo>(path::Move(userId, column)));
}

core::Promise<void> OnlineApi::Leave(std::string_view userId)
{
    // Gives only success or failure, whereas Giveup also returns the game.
    return Reported("Leave", _rest.Get<void>(path::Leave(userId)));
}

core::Promise<wire::GameInfo> OnlineApi::Giveup(std::string_view userId)
{
    return Reported("Giveup", _rest.Get<wire::GameInfo>(path::Giveup(userId)));
}

core::Promise<void> OnlineApi::CameraAngle(std::string_view userId, float angle)
{
    return Reported("CameraAngle", _rest.Get<void>(path::CameraAngle(userId, angle)));
}

core::Promise<wire::ChatSendResponse> OnlineApi::SendChat(std::string_view userId, int msgType)
{
    return Reported("SendChat", _rest.Get<wire::ChatSendResponse>(path::SendChat(userId, msgType)));
}

core::Promise<wire::ChatResponse> OnlineApi::GetChat(std::string_view userId, int minIndex)
{
    // No chat position is remembered here, so the caller must pass the index to read from on each
    // call.
    return Reported("GetChat", _rest.Get<wire::ChatResponse>(path::GetChat(userId, minIndex)));
}

} // namespace quadlo::backend
