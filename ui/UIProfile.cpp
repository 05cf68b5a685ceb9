#include "ui/UIProfile.h"

#include "backend/Models.h"
#include "backend/Profile.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "ui/UIClosableScreen.h"
#include "ui/UINameInput.h"
#include "ui/UIProfileInfo.h"

namespace quadlo::ui {

void UIProfile::Init(core::SignalBus& bus, const backend::model::Profile& model, backend::Profile& profile)
{
    _bus = &bus;
    _model = &model;
    _profile = &profile;
    _closable = GetNode().GetComponent<UIClosableScreen>();
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIProfile::OnControlEvent);
    _bus->Subscribe<core::ModelChange>(this, &UIProfile::OnModelChange);
}

void UIProfile::Start()
{
    if (_wired || !ProfileInfo || !ProfileInfo->Nick)
        return;
    _wired = true;
    ProfileInfo->Nick->OnEndEdit().AddListener([this](const std::string& text) { OnNickChange(text); });
}

void UIProfile::OnDestroy()
{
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
        return;
    }
    // Sent as typed: the server trims it. The answer's account record refreshes the screen.
    _profile->ChangeNickName(text).Done(
        [] {}, [](const core::Error& error) { core::log::Warning("profile: nickname refused: " + error.message); });
}

void UIProfile::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging || !event.pressedElement)
        return;
    const engine::Node* id = UniqueID ? &UniqueID->GetNode() : nullptr;
    if (id && (event.pressedElement == id || event.pressedElement == id->Parent())) {
        _profile->ShareLink();
        return;
    }
    if (event.pressedElement != &GetNode())
        return;
    if (_closable)
        _closable->StartClosing(core::UIControlEvent::Kind::ToggleProfile);
    else
        SetScreenShown(GetNode(), false);
}

} // namespace quadlo::ui
