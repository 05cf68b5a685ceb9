/*
 * Keeps three shared models up to date: the ids that count as friends, the fetched list with nicks
 * and the last search result. Add, Remove and UpdateFromRemote change the ids first and then call
 * FetchList, so for a while the ids and the list can disagree. Push events and a reopened channel
 * lead to FetchList as well, which leaves the ids alone. ModelChange is fired after the list or
 * the search result is written, so listeners read the new data.
 */
#include "backend/Friends.h"

#include <algorithm>
#include <utility>

#include "backend/IFriendsApi.h"
#include "backend/Models.h"
#include "core/Signals.h"

namespace quadlo::backend {

Friends::Friends(IFriendsApi& api, core::SignalBus& bus, model::FriendsSearchResult& searchResult,
                 model::FriendIds& friendIds, model::FriendList& friendList)
    : _api(api), _bus(bus), _searchResult(searchResult), _friendIds(friendIds), _friendList(friendList)
{
    _bus.Subscribe<core::PubSubEvent>(this, &Friends::OnPubSubEvent);
    _bus.Subscribe<core::PubSubOpened>(this, &Friends::OnPubSubOpened);
}

Friends::~Friends()
{
    _bus.UnsubscribeAll(this);
}

void Friends::FetchList()
{
    // The FriendsApi has logged a failure already; the old list stays.
    _api.List().Done(_lifetime.Guard([this](const wire::FriendsListResponse& list) {
        _friendList.Entries = list.entries;
        _bus.Fire(core::ModelChange(core::ModelChange::Kind::FriendsList));
    }),
                     _lifetime.Guard([this](const core::Error&) {
                         _bus.Fire(core::ModelChange(core::ModelChange::Kind::FriendsList));
                     }));
}

void Friends::Search(std::string_view text)
{
    _api.Search(text).Done(_lifetime.Guard([this](const wire::FriendsListResponse& found) {
        _searchResult.Entries = found.entries;
        _bus.Fire(core::ModelChange(core::ModelChange::Kind::FriendsSearch));
    }),
                           _lifetime.Guard([this](const core::Error&) {
                               // Drops the hits of an earlier search, which would otherwise pass
                               // for the answer to the new text.
                               _searchResult.Entries.reset();
                               _bus.Fire(core::ModelChange(core::ModelChange::Kind::FriendsSearch));
                           }));
}

void Friends::Add(const std::string& id)
{
    // The id is captured by copy, as the caller's string may be gone when the answer arrives. On a
    // refusal the ids and the list stay as they are and no ModelChange is fired from here.
    _api.Add(id).Done(_lifetime.Guard([this, id] {
        _friendIds.Entries.insert(id);
        FetchList();
    }),
                      [](const core::Error&) {});
}

void Friends::Remove(const std::string& id)
{
    _api.Remove(id).Done(_lifetime.Guard([this, id] {
        _friendIds.Entries.erase(id);
        FetchList();
    }),
                         [](const core::Error&) {});
}

// Asks the account's ids, not the fetched list: right after a confirmed Add this is true while
// IsListed can still be false.
bool Friends::IsFriend(std::string_view id) const
{
    return _friendIds.Entries.find(std::string(id)) != _friendIds.Entries.end();
}

void Friends::Challenge(const std::string& id)
{
    _bus.Fire(core::UIOpenStageSelection::Challenge(id));
}

bool Friends::IsListed(std::string_view id) const
{
    // Entries is tested first because it may hold no list at all; then nobody counts as listed.
    return _friendList.Entries &&
        std::any_of(_friendList.Entries->begin(), _friendList.Entries->end(),
                    [id](const auto& entry) { return entry.id == id; });
}

std::string Friends::GetNickOfFriend(std::string_view id) const
{
    if (_friendList.Entries)
        for (const auto& entry : *_friendList.Entries)
            if (entry.id == id)
                return entry.nick;
    return "unknown";
}

void Friends::UpdateFromRemote(const std::vector<std::string>& entries)
{
    // Replaces the set instead of merging into it, so ids the record no longer has disappear.
    // Repeated ids collapse: "a", "b", "a" leaves two.
    _friendIds.Entries = std::set<std::string>(entries.begin(), entries.end());
    FetchList();
}

void Friends::OnPubSubEvent(const core::PubSubEvent& event)
{
    if (event.kind == core::PubSubEventType::FriendsAddRemove)
        FetchList();
}

// std::exchange returns the flag's previous value: false on the first open, which skips the fetch,
// and true on later ones.
void Friends::OnPubSubOpened()
{
    // The first open comes with the login, whose account record fetches the list already.
    if (std::exchange(_channelOpenedBefore, true))
        FetchList();
}

} // namespace quadlo::backend
