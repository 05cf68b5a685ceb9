/*
 * Replaces the network behind the two server clients with lists that a test reads and settles. An
 * operation used by play or matchmaking puts its arguments into its own Requests list and returns
 * the promise stored there; the others return a promise that is already rejected. Nothing is
 * answered by itself: the code under test sends first, then the test picks the request by index or
 * with Last and settles its promise. The lists are separate, so the order between requests of two
 * different operations is not recorded.
 */
#pragma once

// The server clients of match play and matchmaking, answered by hand: every request is kept
// with the promise its caller holds, and the test settles it.

#include "backend/IBackendApi.h"
#include "backend/IFriendsApi.h"
#include "core/Promise.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::match::testing {

// The requests of one operation in the order they were sent, each with the promise the caller
// holds; the test settles them.
template <class T>
struct Requests {
    // One shape serves all operations, so what text, a and b mean depends on the list the request
    // is in; fields an operation does not use keep their defaults.
    struct Request {
        std::string user;
        std::string text; // an id argument
        double a = 0; // numeric arguments
        double b = 0;
        core::Promise<T> promise;
    };

    // Returns the promise of the entry just stored, so settling that entry later is what the
    // caller gets to see.
    core::Promise<T> Send(std::string_view user, std::string text = {}, double a = 0, double b = 0)
    {
        // The user id is copied into a string of its own because the view may point to text that
        // is gone by the time the test looks at the request.
        sent.push_back({std::string(user), std::move(text), a, b, {}});
        return sent.back().promise;
    }
    std::size_t Count() const { return sent.size(); }
    // An index past the end throws std::out_of_range. The reference is good until the next Send on
    // this list, which may move the entries; settling a promise can lead the caller to send again.
    Request& operator[](std::size_t i) { return sent.at(i); }
    Request& Last()
    {
        // Calling back() on an empty vector is undefined, so a test that expected a request gets a
        // clear exception instead.
        if (sent.empty())
            throw std::logic_error("no request was sent");
        return sent.back();
    }
    std::size_t PendingCount() const
    {
        std::size_t n = 0;
        // IsPending counts as 0 or 1, so of three requests with one settled the result is 2.
        // Settled requests stay in the list and still count in Count().
        for (const auto& r : sent)
            n += r.promise.IsPending();
        return n;
    }

    std::vector<Request> sent;
};

// An error for a test to reject a request with, built like the one in Unused: a message, then 0
// and an empty string.
inline core::Error Unreachable()
{
    return {"connection refused", 0, ""};
}

// The server client, answering by hand the requests of match play and matchmaking; the other
// operations are not used by them and fail.
class MockBackendApi final : public backend::IBackendApi {
public:
    Requests<wire::MatchingResponse> match;
    Requests<wire::GameInfo> getGame;
    Requests<wire::GameInfo> move;
    Requests<void> leave;
    Requests<wire::GameInfo> giveup;
    Requests<void> cameraAngle;
    Requests<wire::UserInfo> otherProfile;

    // SetLastError below discards its argument, so code that stores an error here reads back 0.
    double LastError() const override { return 0; }
    void SetLastError(double) override {}
    void SetSessionToken(std::string_view) override {}
    // Constant, whatever token was set, so a test needs no login before it sends requests.
    bool IsLoggedIn() const override { return true; }

    core::Promise<wire::Resources> GoldPurchased(std::string_view, const wire::PurchasedRequest&) override
    {
        return Unused<wire::Resources>();
    }
    core::Promise<wire::Profile> ClaimFreeGold(std::string_view) override { return Unused<wire::Profile>(); }
    core::Promise<wire::Profile> ClaimAdReward(std::string_view, const wire::AdRewardRequest&) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> GetProfile(std::string_view) override { return Unused<wire::Profile>(); }
    // The asking user goes to user and the profile asked for to text, so a test can tell the two
    // ids apart.
    core::Promise<wire::UserInfo> GetOtherProfile(std::string_view userId, std::string_view otherId) override
    {
        return otherProfile.Send(userId, std::string(otherId));
    }
    core::Promise<void> UserLogging(std::string_view, const std::vector<wire::LogMsg>&) override
    {
        return Unused<void>();
    }
    core::Promise<void> PublicLogging(const std::vector<wire::LogMsg>&) override { return Unused<void>(); }
    core::Promise<void> Focus(std::string_view, int) override { return Unused<void>(); }
    core::Promise<void> Validate(std::string_view, std::string_view) override { return Unused<void>(); }
    core::Promise<wire::SessionResponse> Login(std::string_view, std::string_view, int) override
    {
        return Unused<wire::SessionResponse>();
    }
    core::Promise<wire::RegisterResponse> Register(int) override { return Unused<wire::RegisterResponse>(); }
    core::Promise<std::int64_t> GetTime() override { return Unused<std::int64_t>(); }
    core::Promise<wire::Profile> SetNickname(std::string_view, std::string_view) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> SetSSO(std::string_view, const wire::SocialLoginRequest&) override
    {
        return Unused<wire::Profile>();
    }
    core::Promise<wire::Profile> SetPushID(std::string_view, const wire::PushID&) override
    {
        return Unused<wire::Profile>();
    }
    // The stage is kept in a and the duration in b: stage 0 after 2 seconds is recorded as a = 0,
    // b = 2. Both ints fit a double exactly, so tests may compare them with ==.
    core::Promise<wire::MatchingResponse> Match(std::string_view userId, int stage, int durationSeconds) override
    {
        return match.Send(userId, {}, stage, durationSeconds);
    }
    core::Promise<wire::GameInfo> GetGame(std::string_view userId) override { return getGame.Send(userId); }
    core::Promise<wire::GameInfo> Move(std::string_view userId, int column) override
    {
        return move.Send(userId, {}, column);
    }
    core::Promise<void> Leave(std::string_view userId) override { return leave.Send(userId); }
    core::Promise<wire::GameInfo> Giveup(std::string_view userId) override { return giveup.Send(userId); }
    // The angle is widened from float to double, so 0.1f is recorded as the double nearest to the
    // float and does not equal the literal 0.1; compare with the float value.
    core::Promise<void> CameraAngle(std::string_view userId, float angle) override
    {
        return cameraAngle.Send(userId, {}, angle);
    }
    core::Promise<wire::ChatSendResponse> SendChat(std::string_view, int) override
    {
        return Unused<wire::ChatSendResponse>();
    }
    core::Promise<wire::ChatResponse> GetChat(std::string_view, int) override { return Unused<wire::ChatResponse>(); }

private:
    // The promise is rejected before it is returned, so an unexpected call runs into the caller's
    // error handling instead of waiting for an answer no test would give. T cannot be deduced and
    // has to be named at the call.
    template <class T>
    static core::Promise<T> Unused()
    {
        return core::Promise<T>::Rejected({"not used by match play", 0, ""});
    }
};

// Records challenge matches in the same way as the backend mock records its requests; the other
// friend operations come back rejected and SetSession does nothing.
class MockFriendsApi final : public backend::IFriendsApi {
public:
    Requests<wire::MatchingResponse> challengeMatch;

    void SetSession(std::string_view, std::string_view) override {}
    core::Promise<wire::FriendsListResponse> Search(std::string_view) override
    {
        return Unused<wire::FriendsListResponse>();
    }
    core::Promise<wire::FriendsListResponse> List() override { return Unused<wire::FriendsListResponse>(); }
    core::Promise<void> Add(std::string_view) override { return Unused<void>(); }
    core::Promise<void> Remove(std::string_view) override { return Unused<void>(); }
    core::Promise<wire::FriendConnections> Connections() override { return Unused<wire::FriendConnections>(); }
    core::Promise<wire::FriendConnection> ChallengeNew(std::string_view, int) override
    {
        return Unused<wire::FriendConnection>();
    }
    core::Promise<wire::FriendConnection> ChallengeUpdate(std::string_view) override
    {
        return Unused<wire::FriendConnection>();
    }
    core::Promise<wire::FriendConnection> ChallengeReject(std::string_view) override
    {
        return Unused<wire::FriendConnection>();
    }
    // This call carries no user id, so user is left empty and the friend's id is found in text.
    core::Promise<wire::MatchingResponse> ChallengeMatch(std::string_view friendId) override
    {
        return challengeMatch.Send("", std::string(friendId));
    }

private:
    // The message differs from the one in MockBackendApi, which shows in a failing test which of
    // the two clients was called.
    template <class T>
    static core::Promise<T> Unused()
    {
        return core::Promise<T>::Rejected({"not used by matchmaking", 0, ""});
    }
};

} // namespace quadlo::match::testing
