#pragma once

#include "backend/IBackendApi.h"
#include "backend/RestClient.h"

#include <string>
#include <string_view>

namespace quadlo::engine {
class MainLoop;
class Time;
} // namespace quadlo::engine

namespace quadlo::backend {

struct Session;

// The game server's account, match, chat, logging and time requests (see IBackendApi).
// A failure of an operation that reports is logged as "<Name>: <error> -> '<body>'" and
// stamps LastError with the real time before the promise rejects.
// Application-wide; main thread only.
class OnlineApi final : public IBackendApi {
public:
    static constexpr const char* SessionHeader = "Quadlo-Session";
    static constexpr int LoginRetries = 2;
    static constexpr double LoginRetryDelaySeconds = 3;

    // `uri`: the REST base URL; the loop pumps the requests and gives the real time.
    OnlineApi(std::string uri, Session& session, engine::MainLoop& loop, platform::HttpLimits limits = {});

    double LastError() const override { return _lastError; }
    void SetLastError(double realTime) override { _lastError = realTime; }
    void SetSessionToken(std::string_view token) override;
    bool IsLoggedIn() const override;

    core::Promise<wire::Resources> GoldPurchased(std::string_view userId,
                                                 const wire::PurchasedRequest& purchase) override;
    core::Promise<wire::Profile> ClaimFreeGold(std::string_view userId) override;
    core::Promise<wire::Profile> ClaimAdReward(std::string_view userId, const wire::AdRewardRequest& reward) override;
    core::Promise<wire::Profile> GetProfile(std::string_view userId) override;
    core::Promise<wire::UserInfo> GetOtherProfile(std::string_view userId, std::string_view otherId) override;
    core::Promise<void> UserLogging(std::string_view userId, const std::vector<wire::LogMsg>& msgs) override;
    core::Promise<void> PublicLogging(const std::vector<wire::LogMsg>& msgs) override;
    core::Promise<void> Focus(std::string_view userId, int focused) override;
    core::Promise<void> Validate(std::string_view token, std::string_view userId) override;
    core::Promise<wire::SessionResponse> Login(std::string_view userId, std::string_view secret,
                                               int buildNumber) override;
    core::Promise<wire::RegisterResponse> Register(int buildNumber) override;
    core::Promise<std::int64_t> GetTime() override;
    core::Promise<wire::Profile> SetNickname(std::string_view userId, std::string_view nickname) override;
    core::Promise<wire::Profile> SetSSO(std::string_view userId, const wire::SocialLoginRequest& payload) override;
    core::Promise<wire::Profile> SetPushID(std::string_view userId, const wire::PushID& id) override;
    core::Promise<wire::MatchingResponse> Match(std::string_view userId, int stage, int durationSeconds) override;
    core::Promise<wire::GameInfo> GetGame(std::string_view userId) override;
    core::Promise<wire::GameInfo> Move(std::string_view userId, int column) override;
    core::Promise<void> Leave(std::string_view userId) override;
    core::Promise<wire::GameInfo> Giveup(std::string_view userId) override;
    core::Promise<void> CameraAngle(std::string_view userId, float angle) override;
    core::Promise<wire::ChatSendResponse> SendChat(std::string_view userId, int msgType) override;
    core::Promise<wire::ChatResponse> GetChat(std::string_view userId, int minIndex) override;

    // Requests with an attempt on the wire now (not waiting for a retry's delay).
    std::size_t Running() const { return _rest.Running(); }
    // Requests whose promise has not settled yet.
    std::size_t Pending() const { return _rest.Pending(); }

private:
    // Logs and stamps a failure of `promise` under `name`, then passes the failure on.
    template <class T>
    core::Promise<T> Reported(const char* name, core::Promise<T> promise);
    void ReportError(const char* name, const core::Error& error);

    RestClient _rest;
    Session& _session;
    const engine::Time& _time;
    double _lastError = 0;
};

} // namespace quadlo::backend
