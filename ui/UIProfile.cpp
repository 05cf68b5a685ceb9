/*
 * Fills and toggles the player's own profile screen and carries a typed nickname to the backend.
 * Init stores pointers to the services, so these must outlive the screen, and subscribes to the
 * bus; Start connects the end of an edit to OnNickChange. A name is turned down there or sent, and
 * a failed answer comes back to a callback that redraws the field and posts a notice. Bus events
 * do the rest: a toggle flips visibility, and model changes redraw the screen or pick up a waiting
 * nickname request.
 */
#include "ui/UIProfile.h"

#include "backend/Models.h"
#include "backend/Profile.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "tutorial/FirstSession.h"
#include "ui/Models.h"
#include "ui/UIClosableScreen.h"
#include "ui/UINameInput.h"
#include "ui/UIProfileInfo.h"

#include <memory>
#include <string_view>

namespace quadlo::ui {
namespace {

// Replaces the first {0} and leaves text without one unchanged. The inserted name is not scanned
// again, so a nickname that itself contains {0} stays as typed.
std::string Format(std::string text, const std::string& nickname)
{
    constexpr std::string_view slot = "{0}";
    if (const auto at = text.find(slot); at != std::string::npos)
        text.replace(at, slot.size(), nickname);
    return text;
}

} // namespace

void UIProfile::Init(const Services& services)
{
    _bus = &services.bus;
    _model = &services.model;
    _profile = &services.profile;
    _notifications = &services.notifications;
    _request = &services.request;
    // The value 0 means nothing; callbacks test whether this object still exists.
    _alive = std::make_shared<const int>(0);
    _closable = GetNode().GetComponent<UIClosableScreen>();
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIProfile::OnControlEvent);
    _bus->Subscribe<core::ModelChange>(this, &UIProfile::OnModelChange);
    // A request made before the subscription raised no event here, so the flag is read once by
    // hand. This must follow SetActive(false), which would hide the screen again.
    TakeNicknameRequest();
}

void UIProfile::Start()
{
    // A second listener would run OnNickChange twice per edit. While the field is missing, _wired
    // stays false and a later call can still connect it.
    if (_wired || !ProfileInfo || !ProfileInfo->Nick)
        return;
    _wired = true;
    ProfileInfo->Nick->OnEndEdit().AddListener([this](const std::string& text) { OnNickChange(text); });
}

void UIProfile::OnDestroy()
{
    _alive.reset();
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIProfile::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::ToggleProfile)
        return;
    const bool show = !GetNode().ActiveSelf();
    if (show)
        Refresh();
    SetScreenShown(GetNode(), show);
}

void UIProfile::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::Profile)
        Refresh();
    else if (change.kind == core::ModelChange::Kind::Notifications)
        TakeNicknameRequest();
}

void UIProfile::TakeNicknameRequest()
{
    if (!_request || !_request->Pending)
        return;
    // Cleared first, so one request opens the screen once: later Notifications changes, including
    // those fired by Tell, lead back here.
    _request->Pending = false;
    Refresh();
    SetScreenShown(GetNode(), true);
    if (ProfileInfo && ProfileInfo->Nick) {
        // Must follow Refresh, which writes the current name into the field.
        ProfileInfo->Nick->SetTextWithoutNotify("");
        ProfileInfo->Nick->Focus();
    }
}

void UIProfile::Tell(const std::string& text)
{
    core::log::Warning("profile: " + text);
    if (!_notifications || !_bus)
        return;
    _notifications->Add(text);
    _bus->Fire(core::ModelChange(core::ModelChange::Kind::Notifications));
}

void UIProfile::Refresh()
{
    if (ProfileInfo && _model)
        ProfileInfo->Refresh(*_model);
    if (UniqueID && _model)
        UniqueID->SetText(_model->UserID);
}

void UIProfile::OnNickChange(const std::string& text)
{
    if (text == _model->Nick)
        return;
    if (!UINameInput::IsValidNickname(text)) {
        Refresh(); // the current name again
        // Ending the edit with the field emptied is no attempt at a name.
        if (!text.empty())
            Tell(InvalidText);
        return;
    }
    // Sent as typed: the server trims it. The answer's account record refreshes the screen.
    _profile->ChangeNickName(text).Done(
        [] {},
        [this, alive = std::weak_ptr<const int>(_alive), text](const core::Error& error) {
            // Logging uses no member, so it may precede the check; everything after it touches the
            // screen.
            core::log::Warning("profile: the nickname was not taken: " + error.message);
            if (alive.expired())
                return; // the screen went with its scene
            Refresh();
            Tell(tutorial::FirstSession::IsRefusal(error.status) ? Format(RefusedText, text) : UnsavedText);
        });
}

void UIProfile::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging || !event.pressedElement)
        return;
    const engine::Node* id = UniqueID ? &UniqueID->GetNode() : nullptr;
    // A null parent cannot match, because pressedElement was checked above.
    if (id && (event.pressedElement == id || event.pressedElement == id->Parent())) {
        _profile->ShareLink();
        return;
    }
    // Taps on child elements end here; a tap on the root node itself closes the screen.
    if (event.pressedElement != &GetNode())
        return;
    if (_closable)
        _closable->StartClosing(core::UIControlEvent::Kind::ToggleProfile);
    else
        SetScreenShown(GetNode(), false);
}

} // namespace quadlo::ui
