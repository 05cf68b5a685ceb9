/*
 * Maps each friend or challenge operation to one GET request: a path helper builds the route from
 * the user id and the arguments, the REST client is given the answer type as template argument,
 * and Logged wraps the promise under the operation's name. Operations that change something, such
 * as Add or ChallengeReject, are GETs too, so their input travels in the path. SetSession has to
 * run first, as every route contains the user id.
 */
#include "backend/FriendsApi.h"

#include "backend/Logged.h"
#include "protocol/Routes.h"

namespace quadlo::backend {

namespace path = wire::path;

FriendsApi::FriendsApi(std::string uri, engine::MainLoop& loop, platform::HttpLimits limits)
    : _rest(std::move(uri), loop, limits)
{}

void FriendsApi::SetSession(std::string_view user, std::string_view)
{
    // Copied into an owned string, since later requests need the id after the caller's buffer may
    // be gone.
    _userId = user;
}

core::Promise<wire::FriendsListResponse> FriendsApi::Search(std::string_view searchText)
{
    return Logged("Friends.Search", _rest.Get<wire::FriendsListResponse>(path::FriendsSearch(_userId, searchText)));
}

core::Promise<wire::FriendsListResponse> FriendsApi::List()
{
    return Logged("Friends.List", _rest.Get<wire::FriendsListResponse>(path::FriendsList(_userId)));
}

// The void promise tells only success or failure; a caller that wants the changed list has to call
// List afterwards.
core::Promise<void> FriendsApi::Add(std::string_view id)
{
    return Logged("Friends.Add", _rest.Get<void>(path::FriendsAdd(_userId, id)));
}

core::Promise<void> FriendsApi::Remove(std::string_view id)
{
    return Logged("Friends.Remove", _rest.Get<void>(path::FriendsRemove(_userId, id)));
}

core::Promise<wire::FriendConnections> FriendsApi::Connections()
{
    return Logged("Friends.Connections", _rest.Get<wire::FriendConnections>(path::FriendsConnections(_userId)));
}

// The stage is passed only here; the other challenge calls name just the friend.
core::Promise<wire::FriendConnection> FriendsApi::ChallengeNew(std::string_view friendId, int stage)
{
    return Logged("Friends.ChallengeNew",
                  _rest.Get<wire::FriendConnection>(path::ChallengeNew(_userId, friendId, stage)));
}

core::Promise<wire::FriendConnection> FriendsApi::ChallengeUpdate(std::string_view friendId)
{
    return Logged("Friends.ChallengeUpdate",
                  _rest.Get<wire::FriendConnection>(path::ChallengeUpdate(_userId, friendId)));
}

core::Promise<wire::FriendConnection> FriendsApi::ChallengeReject(std::string_view friendId)
{
    return Logged("Friends.ChallengeReject",
                  _rest.Get<wire::FriendConnection>(path::ChallengeReject(_userId, friendId)));
}

core::Promise<wire::MatchingResponse> FriendsApi::ChallengeMatch(std::string_view friendId)
{
    return Logged("Friends.ChallengeMatch", _rest.Get<wire::MatchingResponse>(path::ChallengeMatch(_userId, friendId)));
}

} // namespace quadlo::backend
