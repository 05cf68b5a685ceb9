/*
 * Shows the friend count and the friend list from two models that it reads but does not change.
 * OnShow draws both when the tab appears, and model change signals redraw the part they affect.
 * The entries themselves are drawn by the list component.
 */
#include "ui/UIFriendsMyFriends.h"

#include "backend/Models.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/ui/Label.h"
#include "ui/UIFriendsList.h"

#include <string>

namespace quadlo::ui {

void UIFriendsMyFriends::Init(core::SignalBus& bus, const backend::model::FriendIds& ids,
                              const backend::model::FriendList& list, backend::Friends& friends)
{
    _bus = &bus;
    _ids = &ids;
    _list = &list;
    _friends = &friends;
    _bus->Subscribe<core::ModelChange>(this, &UIFriendsMyFriends::OnModelChange);
}

void UIFriendsMyFriends::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIFriendsMyFriends::OnShow()
{
    ShowCount();
    ShowList();
}

void UIFriendsMyFriends::ShowCount()
{
    if (TextFriendsCount && _ids)
        TextFriendsCount->SetText("(" + std::to_string(_ids->Count()) + ")");
}

void UIFriendsMyFriends::ShowList()
{
    // Entries may hold no list at all; ShowResults then hides all the rows.
    if (List && _list)
        List->ShowResults(_list->Entries);
}

void UIFriendsMyFriends::OnModelChange(const core::ModelChange& change)
{
    using Kind = core::ModelChange::Kind;
    if (change.kind == Kind::Profile) {
        ShowCount();
    } else if (change.kind == Kind::FriendsList) {
        ShowCount();
        ShowList();
    } else if (change.kind == Kind::Challenges) {
        // The count does not depend on challenges, but the rows do: ShowResults decides there
        // whether a challenge button is visible.
        ShowList();
    }
}

} // namespace quadlo::ui
