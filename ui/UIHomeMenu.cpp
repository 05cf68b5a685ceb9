/*
 * Turns button clicks into toggle events on the bus and follows the stage selection: opening it
 * hides the bar, CloseStageSelection brings it back. CheckDeepLink handles a user link; it runs
 * from Start for a link that came earlier and again on each DeepLink signal. Init has to come
 * before any click, since the click handlers use the bus without a check.
 */
#include "ui/UIHomeMenu.h"

#include "backend/OtherProfile.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "ui/ButtonClick.h"
#include "ui/Models.h"
#include "ui/UIClosableScreen.h"

namespace quadlo::ui {
namespace {

using Kind = core::UIControlEvent::Kind;

} // namespace

void UIHomeMenu::Init(core::SignalBus& bus, model::DeepLinks& links, backend::OtherProfile& otherProfile)
{
    _bus = &bus;
    _links = &links;
    _otherProfile = &otherProfile;
    _bus->Subscribe<core::UIControlEvent>(this, &UIHomeMenu::OnControlEvent);
    _bus->Subscribe<core::UIOpenStageSelection>(this, &UIHomeMenu::OnOpenStageSelection);
    _bus->Subscribe<core::DeepLink>(this, &UIHomeMenu::CheckDeepLink);
}

void UIHomeMenu::Start()
{
    OnButtonClick(ProfileButton, [this] { OnClickProfile(); });
    OnButtonClick(FriendsButton, [this] { OnClickFriends(); });
    OnButtonClick(SettingsButton, [this] { OnClickSettings(); });
    // Not in Init: the profile screen that the link opens may be set up after this menu.
    CheckDeepLink();
}

void UIHomeMenu::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIHomeMenu::CheckDeepLink()
{
    // _links is null until Init, so a Start without it ends here; a link of another type is left
    // alone.
    if (!_links || _links->LastLink != model::LinkType::User)
        return;
    core::log::Info("deep link triggered, open friends");
    // Asked for before the toggle, so the profile screen opens with the request for this user
    // already made.
    _otherProfile->Fetch(_links->UserId);
    _bus->Fire(core::UIControlEvent(Kind::ToggleOtherProfile));
}

void UIHomeMenu::OnClickProfile()
{
    _bus->Fire(core::UIControlEvent(Kind::ToggleProfile));
}

void UIHomeMenu::OnClickFriends()
{
    _bus->Fire(core::UIControlEvent(Kind::ToggleFriends));
}

void UIHomeMenu::OnClickSettings()
{
    _bus->Fire(core::UIControlEvent(Kind::ToggleSettings));
}

void UIHomeMenu::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == Kind::CloseStageSelection)
        SetScreenShown(GetNode(), true);
}

void UIHomeMenu::OnOpenStageSelection(const core::UIOpenStageSelection&)
{
    SetScreenShown(GetNode(), false);
}

} // namespace quadlo::ui
