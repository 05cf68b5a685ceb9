#pragma once

#include "backend/IFriendsApi.h"
#include "backend/RestClient.h"

#include <string>
#include <string_view>

namespace quadlo::backend {

// Friends and challenges of the logged-in player (see IFriendsApi). A failure is logged as
// "Friends.<Operation>: <error>" and rejected. Application-wide; main thread only.
class FriendsApi final : public IFriendsApi {
public:
    // `uri`: the REST base URL; the loop pumps the requests.
    FriendsApi(std::string uri, engine::MainLoop& loop, platform::HttpLimits limits = {});

    void SetSession(std::string_view user, std::string_view token) override;

    core::Promise<wire::FriendsListResponse> Search(std::string_view searchText) override;
    core::Promise<wire::FriendsListResponse> List() override;
    core::Promise<void> Add(std::string_view id) override;
    core::Promise<void> Remove(std::string_view id) override;
    core::Promise<wire::FriendConnections> Connections() override;
    core::Promise<wire::FriendConnection> ChallengeNew(std::string_view friendId, int stage) override;
    core::Promise<wire::FriendConnection> ChallengeUpdate(std::string_view friendId) override;
    core::Promise<wire::FriendConnection> ChallengeReject(std::string_view friendId) override;
    core::Promise<wire::MatchingResponse> ChallengeMatch(std::string_view friendId) override;

    // Requests whose promise has not settled yet.
    std::size_t Pending() const { return _rest.Pending(); }

private:
    RestClient _rest;
    std::string _userId;
};

} // namespace quadlo::backend
