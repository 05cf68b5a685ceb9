/*
 * Hides its node at Init, shows it on OpenLevelUpScreen and hides it again on the close click; the
 * subscription lasts until OnDestroy, so the overlay can open repeatedly.
 */
#include "view/UILevelUpScreen.h"

#include "core/Signals.h"
#include "engine/Node.h"

namespace quadlo::view {

void UILevelUpScreen::Init(core::SignalBus& bus)
{
    _bus = &bus;
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UILevelUpScreen::OnControlEvent);
}

void UILevelUpScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UILevelUpScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::OpenLevelUpScreen)
        GetNode().SetActive(true);
}

void UILevelUpScreen::OnClickClose()
{
    GetNode().SetActive(false);
}

} // namespace quadlo::view
