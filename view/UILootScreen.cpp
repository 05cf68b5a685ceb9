/*
 * Leads an overlay through its taps: OpenLootScreen shows the node, and OnTap, called directly or
 * by a pointer click, picks the action from _step.
 */
#include "view/UILootScreen.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"

namespace quadlo::view {

void UILootScreen::Init(core::SignalBus& bus)
{
    _bus = &bus;
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UILootScreen::OnControlEvent);
}

void UILootScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UILootScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::OpenLootScreen)
        return;
    // Must be tested before SetActive(true). A repeated open signal while the screen is showing
    // keeps the step reached.
    if (!GetNode().ActiveSelf())
        _step = 0;
    GetNode().SetActive(true);
}

void UILootScreen::OnPointerClick(engine::ui::PointerEvent&)
{
    OnTap();
}

void UILootScreen::OnTap()
{
    if (_step == 0) {
        if (Anim)
            Anim->Play(ClipReveal);
    } else if (_step == 1) {
        if (Anim)
            Anim->Play(ClipSummary);
    } else {
        if (Anim) {
            // Sample applies the rewound pose before Stop, so the summary's pose isn't left on the
            // object.
            Anim->Rewind();
            Anim->Sample();
            Anim->Stop();
        }
        GetNode().SetActive(false);
    }
    // Becomes 3 on closing; the next opening sets it back to 0.
    ++_step;
}

} // namespace quadlo::view
