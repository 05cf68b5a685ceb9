#pragma once

#include "core/Promise.h"
#include "protocol/Account.h"
#include "protocol/Game.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quadlo::backend {

// The game server's account, match, chat, logging and time requests. Each operation sends one
// request and returns a promise that settles in the frame loop with the decoded answer, or
// with an Error carrying the HTTP status (0 without answer) and the body. Results are used by
// the callers only; the client changes no model. Main thread only.
class IBackendApi {
public:
    virtual ~IBackendApi() = default;

    // Real time since start of the last failure that a request reported (0: none yet). Failures
    // of Focus, Validate, Login, GetTime and SetSSO leave it alone.
    virtual double LastError() const = 0;
    virtual void SetLastError(double realTime) = 0;

    // Sends `token` as the session header with every request of the process from now on.
    virtual void SetSessionToken(std::string_view token) = 0;
    virtual bool IsLoggedIn() const = 0;

    virtual core::Promise<wire::Resources> GoldPurchased(std::string_view userId,
                                                         const wire::PurchasedRequest& purchase) = 0;
    virtual core::Promise<wire::Profile> ClaimFreeGold(std::string_view userId) = 0;
    virtual core::Promise<wire::Profile> ClaimAdReward(std::string_view userId,
                                                       const wire::AdRewardRequest& reward) = 0;
    virtual core::Promise<wire::Profile> GetProfile(std::string_view userId) = 0;
    virtual core::Promise<wire::UserInfo> GetOtherProfile(std::string_view userId, std::string_view otherId) = 0;
    virtual core::Promise<void> UserLogging(std::string_view userId, const std::vector<wire::LogMsg>& msgs) = 0;
    virtual core::Promise<void> PublicLogging(const std::vector<wire::LogMsg>& msgs) = 0;
    // `focused`: 1 when the app came to the front, 0 when it left.
    virtual core::Promise<void> Focus(std::string_view userId, int focused) = 0;
    virtual core::Promise<void> Validate(std::string_view token, std::string_view userId) = 0;
    // A failed attempt is repeated twice, 3 s after each failure; the last failure rejects.
    virtual core::Promise<wire::SessionResponse> Login(std::string_view userId, std::string_view secret,
                                                       int buildNumber) = 0;
    virtual core::Promise<wire::RegisterResponse> Register(int buildNumber) = 0;
    // The server clock in nanoseconds.
    virtual core::Promise<std::int64_t> GetTime() = 0;
    virtual core::Promise<wire::Profile> SetNickname(std::string_view userId, std::string_view nickname) = 0;
    virtual core::Promise<wire::Profile> SetSSO(std::string_view userId, const wire::SocialLoginRequest& payload) = 0;
    virtual core::Promise<wire::Profile> SetPushID(std::string_view userId, const wire::PushID& id) = 0;
    // `durationSeconds`: whole seconds spent searching so far.
    virtual core::Promise<wire::MatchingResponse> Match(std::string_view userId, int stage, int durationSeconds) = 0;
    virtual core::Promise<wire::GameInfo> GetGame(std::string_view userId) = 0;
    virtual core::Promise<wire::GameInfo> Move(std::string_view userId, int column) = 0;
    virtual core::Promise<void> Leave(std::string_view userId) = 0;
    virtual core::Promise<wire::GameInfo> Giveup(std::string_view userId) = 0;
    virtual core::Promise<void> CameraAngle(std::string_view userId, float angle) = 0;
    virtual core::Promise<wire::ChatSendResponse> SendChat(std::string_view userId, int msgType) = 0;
    // Messages from index `minIndex` on.
    virtual core::Promise<wire::ChatResponse> GetChat(std::string_view userId, int minIndex) = 0;
};

} // namespace quadlo::backend
