/*
 * Shows another player's profile and passes its friend and challenge buttons on to the backend. A
 * toggle event flips the screen, model changes redraw it through Refresh, and Update polls the
 * fetch state to swap spinner, failure notice and content. The model and the fetch are separate
 * objects, so the model can hold a different player from the one requested; the button handlers
 * therefore act only when Ready finds that the two agree. Init supplies the services all of this
 * depends on.
 */
#include "ui/UIProfileOther.h"

#include "backend/Friends.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "backend/Profile.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/ButtonClick.h"
#include "ui/ChallengeController.h"
#include "ui/IMenuState.h"
#include "ui/ServerTime.h"
#include "ui/UIClosableScreen.h"
#include "ui/UIOnlineStatus.h"
#include "ui/UIProfileInfo.h"

namespace quadlo::ui {
namespace {

void Show(engine::Node* node, bool shown)
{
    if (node)
        node->SetActive(shown);
}

} // namespace

void UIProfileOther::Init(const Services& services)
{
    // Services has reference members and so cannot be assigned; emplace constructs it in place.
    _s.emplace(services);
    _closable = GetNode().GetComponent<UIClosableScreen>();
    GetNode().SetActive(false);
    _s->bus.Subscribe<core::UIControlEvent>(this, &UIProfileOther::OnControlEvent);
    _s->bus.Subscribe<core::ModelChange>(this, &UIProfileOther::OnModelChange);
}

void UIProfileOther::Start()
{
    // Connecting the buttons again would send a request twice per tap.
    if (_wired)
        return;
    _wired = true;
    OnButtonClick(ChallengeButton, [this] { OnClickChallenge(); });
    OnButtonClick(FriendAdd, [this] { OnClickAdd(); });
    OnButtonClick(FriendRemove, [this] { OnClickRemove(); });
}

void UIProfileOther::OnDestroy()
{
    if (_s)
        _s->bus.UnsubscribeAll(this);
}

void UIProfileOther::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::ToggleOtherProfile)
        return;
    const bool show = !GetNode().ActiveSelf();
    if (show) {
        // Both calls come before the node is shown, so it does not appear with the previous
        // player's state.
        Refresh();
        ShowFetch();
    }
    SetScreenShown(GetNode(), show);
}

void UIProfileOther::OnModelChange(const core::ModelChange& change)
{
    using Kind = core::ModelChange::Kind;
    // These three kinds feed the statistics, the friend buttons and the challenge buttons.
    if (change.kind == Kind::OtherProfile || change.kind == Kind::FriendsList || change.kind == Kind::Challenges)
        Refresh();
}

bool UIProfileOther::Ready() const
{
    // The id comparison covers the case where no fetch is running or failed, yet the model holds
    // someone else.
    return _s && !_s->otherProfile.Fetching() && !_s->otherProfile.Failed() &&
        _s->other.UserID == _s->otherProfile.RequestedId();
}

void UIProfileOther::Refresh()
{
    if (!_s)
        return;
    const std::string& id = _s->other.UserID;
    const bool can = _s->challenges.CanChallenge(id);
    const bool isFriend = _s->friends.IsFriend(id);
    const bool menu = _s->menu && _s->menu->IsActive();
    // For a friend in the menu exactly one of these two shows, depending on CanChallenge; for a
    // stranger, or outside the menu, neither does.
    Show(ChallengeButton, can && isFriend && menu);
    Show(ChallengeSent, !can && isFriend && menu);
    if (Status)
        Status->SetStatus(ServerNanoseconds(_s->clock, _s->offset), _s->other.LastLogin);
    if (ProfileInfo)
        ProfileInfo->Refresh(_s->other);
    Show(FriendAdd, !_s->profile.IsMyId(id) && !isFriend);
    Show(FriendRemove, isFriend);
}

void UIProfileOther::Update(const engine::Time&)
{
    ShowFetch();
}

void UIProfileOther::ShowFetch()
{
    if (!_s)
        return;
    const bool fetching = _s->otherProfile.Fetching();
    // A running fetch takes precedence over a failure. If neither applies but the ids differ,
    // spinner, notice and content are all hidden.
    const bool failed = !fetching && _s->otherProfile.Failed();
    Show(Spinner, fetching);
    Show(Failed, failed);
    Show(Content, Ready());
}

void UIProfileOther::OnClickChallenge()
{
    if (!Ready())
        return;
    GetNode().SetActive(false);
    _s->friends.Challenge(_s->other.UserID);
}

void UIProfileOther::OnClickAdd()
{
    if (!Ready())
        return;
    _s->friends.Add(_s->other.UserID);
    // Hidden at once against a second tap; the next Refresh decides again from the friends list.
    Show(FriendAdd, false);
}

void UIProfileOther::OnClickRemove()
{
    if (!Ready())
        return;
    _s->friends.Remove(_s->other.UserID);
    Show(FriendRemove, false);
}

void UIProfileOther::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging || event.pressedElement != &GetNode())
        return;
    if (_closable)
        _closable->StartClosing(core::UIControlEvent::Kind::ToggleOtherProfile);
    else
        SetScreenShown(GetNode(), false);
}

} // namespace quadlo::ui
