#pragma once

#include "backend/Lifetime.h"

#include <string>
#include <string_view>
#include <vector>

namespace quadlo::core {
class SignalBus;
struct PubSubEvent;
} // namespace quadlo::core

namespace quadlo::backend {

class IFriendsApi;
namespace model {
struct FriendIds;
struct FriendList;
struct FriendsSearchResult;
} // namespace model

// The player's friends between the screens and the server: the friend ids of the account,
// the fetched list with names and the last search. The list is fetched again when the push
// channel opens after a drop, as a change pushed while it was down reached no socket. Application-wide; main
// thread only.
class Friends {
public:
    Friends(IFriendsApi& api, core::SignalBus& bus, model::FriendsSearchResult& searchResult,
            model::FriendIds& friendIds, model::FriendList& friendList);
    Friends(const Friends&) = delete;
    Friends& operator=(const Friends&) = delete;
    ~Friends();

    // Ends with ModelChange FriendsList whether or not the list arrived.
    void FetchList();
    // Ends with ModelChange FriendsSearch; a failed search leaves no result.
    void Search(std::string_view text);
    // After the server's confirmation the id counts as a friend at once and the list is fetched.
    void Add(const std::string& id);
    void Remove(const std::string& id);
    bool IsFriend(std::string_view id) const;
    // Opens the stage choice for a challenge of this friend.
    void Challenge(const std::string& id);
    // "unknown" when the fetched list has no such friend.
    std::string GetNickOfFriend(std::string_view id) const;
    // Whether the fetched list of friends holds `id` (GetNickOfFriend knows the name).
    bool IsListed(std::string_view id) const;
    // The friend ids of an own-account record replace the known ones; then the list is fetched.
    void UpdateFromRemote(const std::vector<std::string>& entries);

private:
    void OnPubSubEvent(const core::PubSubEvent& event);
    void OnPubSubOpened();

    IFriendsApi& _api;
    core::SignalBus& _bus;
    model::FriendsSearchResult& _searchResult;
    model::FriendIds& _friendIds;
    model::FriendList& _friendList;
    bool _channelOpenedBefore = false;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
