/*
 * Fills a container with one entry per player and turns taps on those entries into actions.
 * ShowResults writes the player's id into the entry, and OnPointerClick later finds the entry from
 * the pressed element and acts on that id. Entry nodes are hidden and reused rather than
 * destroyed, so a node may stand for another player after the next fill. Init must come before
 * taps, which use the services it stores.
 */
#include "ui/UIFriendsList.h"

#include "backend/Friends.h"
#include "backend/OtherProfile.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Label.h"
#include "ui/ChallengeController.h"
#include "ui/ServerTime.h"
#include "ui/UIFlag.h"
#include "ui/UIFriendsListEntry.h"
#include "ui/UIOnlineStatus.h"
#include "view/IObjectFactory.h"
#include "view/ISoundEffects.h"

namespace quadlo::ui {
namespace {

// The entry that holds `node`.
UIFriendsListEntry* EntryOf(engine::Node* node)
{
    // The pressed element may lie deep inside an entry, so the search climbs through the parents,
    // starting with the node itself.
    for (; node; node = node->Parent())
        if (auto* entry = node->GetComponent<UIFriendsListEntry>())
            return entry;
    return nullptr;
}

// True when `node` or an ancestor below `stop` has the name. The name of `stop` itself is not
// tested.
bool Under(engine::Node* node, std::string_view name, engine::Node* stop)
{
    for (; node && node != stop; node = node->Parent())
        if (node->Name() == name)
            return true;
    return false;
}

} // namespace

void UIFriendsList::Init(const Services& s)
{
    _bus = &s.bus;
    _friends = &s.friends;
    _otherProfile = &s.otherProfile;
    _challenges = &s.challenges;
    _sounds = &s.sounds;
    _factory = &s.factory;
    _clock = &s.clock;
    _offset = s.offset;
}

void UIFriendsList::ShowResults(const std::optional<std::vector<wire::FriendEntry>>& entries)
{
    engine::Node& container = parent ? *parent : GetNode();
    // Hiding all children first clears entries left from a longer list, and leaves the container
    // empty when there are no results.
    for (const auto& child : container.Children())
        child->SetActive(false);
    if (!entries || !_factory)
        return;
    const std::int64_t now = _clock ? ServerNanoseconds(*_clock, _offset) : 0;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const wire::FriendEntry& e = (*entries)[i];
        // With 3 children and 5 results, indices 0 to 2 reuse children and 3 and 4 create nodes.
        engine::Node& node =
            i < container.Children().size() ? *container.Children()[i] : _factory->Create(Template, container);
        auto* entry = node.GetComponent<UIFriendsListEntry>();
        // A child without the entry component uses up its index, so the player at that index is
        // not shown.
        if (!entry)
            continue;
        if (entry->Nickname)
            entry->Nickname->SetPlainText(e.nick);
        entry->UserId = e.id;
        if (entry->Status)
            entry->Status->SetStatus(now, e.lastlogin);
        if (entry->Flag)
            entry->Flag->SetFlag(e.country);
        node.SetActive(true);
        if (auto* add = node.FindInSubtree("Add"))
            add->SetActive(!_friends->IsFriend(e.id));
        if (entry->ButtonChallenge)
            entry->ButtonChallenge->SetActive(_friends->IsFriend(e.id) && _challenges->CanChallenge(e.id));
    }
}

void UIFriendsList::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging)
        return;
    UIFriendsListEntry* entry = EntryOf(event.pressedElement);
    if (!entry)
        return;
    if (_sounds)
        _sounds->PlayButtonClick();
    engine::Node* entryNode = &entry->GetNode();
    // The buttons lie inside the entry, so they are tested before the profile case. The entry's
    // buttons switch at once, without waiting for the next ShowResults.
    if (Under(event.pressedElement, "Add", entryNode)) {
        _friends->Add(entry->UserId);
        if (auto* add = entryNode->FindInSubtree("Add"))
            add->SetActive(false);
        if (entry->ButtonChallenge)
            entry->ButtonChallenge->SetActive(true);
    } else if (Under(event.pressedElement, "Challenge", entryNode)) {
        _friends->Challenge(entry->UserId);
    } else {
        _otherProfile->Fetch(entry->UserId);
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleOtherProfile));
    }
}

} // namespace quadlo::ui
