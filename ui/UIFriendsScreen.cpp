/*
 * Shows and hides the friends screen and switches between its two tabs. Control events, stage
 * selection and background taps without a close animation all end in SetShown, which does the work
 * tied to a real change of visibility. Tab changes go through OnTab, which tells the search and
 * the friend list when they appear or disappear. Init must run before the other handlers, since
 * they use the services it stores.
 */
#include "ui/UIFriendsScreen.h"

#include "backend/Friends.h"
#include "backend/Profile.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/ButtonClick.h"
#include "ui/UIClosableScreen.h"
#include "ui/UIFriendsMyFriends.h"
#include "ui/UIFriendsSearch.h"
#include "ui/UIToggleEntry.h"
#include "ui/UIToggleGroup.h"

namespace quadlo::ui {

void UIFriendsScreen::Init(core::SignalBus& bus, backend::Friends& friends, backend::Profile& profile)
{
    _bus = &bus;
    _friends = &friends;
    _profile = &profile;
    _closable = GetNode().GetComponent<UIClosableScreen>();
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIFriendsScreen::OnControlEvent);
    _bus->Subscribe<core::UIOpenStageSelection>(this, &UIFriendsScreen::OnOpenStageSelection);
}

void UIFriendsScreen::Start()
{
    // A second Start would add the listeners again, and one tap would then act twice.
    if (_wired)
        return;
    _wired = true;
    if (Tabs)
        Tabs->OnToggle().AddListener([this](UIToggleEntry& entry) { OnTab(entry); });
    OnButtonClick(InviteButton, [this] { OnClickInvite(); });
}

void UIFriendsScreen::OnClickInvite()
{
    _profile->ShareLink();
}

void UIFriendsScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIFriendsScreen::OnControlEvent(const core::UIControlEvent& event)
{
    // Toggles from the current state, so the same event opens the screen and, raised at the end of
    // a closing, hides it.
    if (event.kind == core::UIControlEvent::Kind::ToggleFriends)
        SetShown(!GetNode().ActiveSelf());
}

void UIFriendsScreen::OnOpenStageSelection(const core::UIOpenStageSelection&)
{
    SetShown(false);
}

void UIFriendsScreen::SetShown(bool shown)
{
    // Read before SetScreenShown changes it. A stage selection that opens while the screen is
    // hidden thus fetches nothing.
    const bool wasShown = GetNode().ActiveSelf();
    if (!shown && wasShown) {
        _friends->FetchList();
        if (Search)
            Search->OnHide();
    }
    // Called even when the visibility stays the same, because it also abandons a closing under
    // way.
    SetScreenShown(GetNode(), shown);
    if (shown && !wasShown) {
        // Just the tab that is active gets refreshed; the other one is when the player switches to
        // it.
        if (TabList && TabList->ActiveSelf() && MyFriends)
            MyFriends->OnShow();
        if (TabSearch && TabSearch->ActiveSelf() && Search)
            Search->OnShow();
    }
}

void UIFriendsScreen::OnTab(UIToggleEntry& entry)
{
    // Entries are told apart by address; one that is neither of the two changes nothing.
    if (&entry == ToggleSearch) {
        if (TabSearch)
            TabSearch->SetActive(true);
        if (TabList)
            TabList->SetActive(false);
        if (Search)
            Search->OnShow();
    } else if (&entry == ToggleList) {
        _friends->FetchList();
        if (Search)
            Search->OnHide();
        if (TabList)
            TabList->SetActive(true);
        if (TabSearch)
            TabSearch->SetActive(false);
        // Draws the model as it stands now; a later FriendsList change redraws it.
        if (MyFriends)
            MyFriends->OnShow();
    }
}

void UIFriendsScreen::OnPointerClick(engine::ui::PointerEvent& event)
{
    // The pressed element must be the screen's own node, so taps on its children do not close it.
    if (event.dragging || event.pressedElement != &GetNode())
        return;
    if (_closable)
        _closable->StartClosing(core::UIControlEvent::Kind::ToggleFriends);
    else
        SetShown(false);
}

} // namespace quadlo::ui
