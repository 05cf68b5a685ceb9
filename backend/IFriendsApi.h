#pragma once

#include "core/Promise.h"
#include "protocol/Friends.h"
#include "protocol/Game.h"

#include <string_view>

namespace quadlo::backend {

// Friends and challenges of the logged-in player: the user id learnt at login goes into every
// request, the session header is the process-wide one. Failures are logged and rejected;
// they do not count as reported failures of the session. Main thread only.
class IFriendsApi {
public:
    virtual ~IFriendsApi() = default;

    // Keeps `user` for the requests; the token travels in the session header instead.
    virtual void SetSession(std::string_view user, std::string_view token) = 0;

    virtual core::Promise<wire::FriendsListResponse> Search(std::string_view searchText) = 0;
    virtual core::Promise<wire::FriendsListResponse> List() = 0;
    virtual core::Promise<void> Add(std::string_view id) = 0;
    virtual core::Promise<void> Remove(std::string_view id) = 0;
    virtual core::Promise<wire::FriendConnections> Connections() = 0;
    virtual core::Promise<wire::FriendConnection> ChallengeNew(std::string_view friendId, int stage) = 0;
    // Takes back a challenge the friend answered, or accepts the friend's; the server tells which.
    virtual core::Promise<wire::FriendConnection> ChallengeUpdate(std::string_view friendId) = 0;
    virtual core::Promise<wire::FriendConnection> ChallengeReject(std::string_view friendId) = 0;
    virtual core::Promise<wire::MatchingResponse> ChallengeMatch(std::string_view friendId) = 0;
};

} // namespace quadlo::backend
