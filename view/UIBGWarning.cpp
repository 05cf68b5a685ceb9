/*
 * Plays the animation when a TutorialAlert control event arrives on the bus; other kinds are
 * ignored.
 */
#include "view/UIBGWarning.h"

#include "core/Signals.h"
#include "engine/anim/Animation.h"

namespace quadlo::view {

void UIBGWarning::Init(core::SignalBus& bus)
{
    _bus = &bus;
    _bus->Subscribe<core::UIControlEvent>(this, &UIBGWarning::OnControlEvent);
}

void UIBGWarning::OnDestroy()
{
    // Null when Init never ran, and then there is no subscription to remove.
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIBGWarning::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::TutorialAlert && Anim)
        Anim->Play();
}

} // namespace quadlo::view
