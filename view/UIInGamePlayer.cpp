/*
 * Keeps the name and flag of a badge in step with one of two profiles. Init stores both and
 * subscribes, then Start and each profile change call Refresh, which chooses the profile by
 * PlayerType at that moment.
 */
#include "view/UIInGamePlayer.h"

#include "backend/Models.h"
#include "core/Signals.h"
#include "engine/ui/Label.h"
#include "ui/UIFlag.h"

namespace quadlo::view {

using core::ModelChange;

void UIInGamePlayer::Init(core::SignalBus& bus, const backend::model::IProfile& own,
                          const backend::model::IProfile& other)
{
    _bus = &bus;
    _own = &own;
    _other = &other;
    _bus->Subscribe<ModelChange>(this, &UIInGamePlayer::OnModelChange);
}

void UIInGamePlayer::Start()
{
    Refresh();
}

void UIInGamePlayer::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGamePlayer::OnModelChange(const ModelChange& change)
{
    // Either kind refreshes the badge, whichever side it shows; the comparison in Refresh spares
    // the label when its own name did not change.
    if (change.kind == ModelChange::Kind::Profile || change.kind == ModelChange::Kind::OtherProfile)
        Refresh();
}

void UIInGamePlayer::Refresh()
{
    const auto* profile = PlayerType == match::model::PlayerSide::Local ? _own : _other;
    if (!profile)
        return;
    // A nickname is to appear as plain text, so a label in rich-text mode is set again even if its
    // text already matches.
    if (Name && (Name->Text() != profile->Nick || Name->RichText()))
        Name->SetPlainText(profile->Nick);
    if (Flag)
        Flag->SetFlag(profile->Country);
}

void UIInGamePlayer::OnPointerClick(engine::ui::PointerEvent&)
{
    if (PlayerType == match::model::PlayerSide::Other && _bus)
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleOtherProfile));
}

} // namespace quadlo::view
