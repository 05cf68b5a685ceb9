/*
 * Fills the pot label once, at Init, and hides the whole node on ShowGameOverAnimation.
 */
#include "view/UIInGameScreen.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "match/Models.h"
#include "ui/UITextIntScaler.h"

#include <cstdint>

namespace quadlo::view {

int UIInGameScreen::FeeOf(const match::model::MatchMakingResult& result)
{
    // Keeps the low 32 bits and reads them as signed: a Fee of 0x100000064 gives 100, and
    // 0xffffffff gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(result.Fee & 0xffffffff));
}

int UIInGameScreen::PotOf(const match::model::MatchMakingResult& result)
{
    // Doubled in 64 bits because overflow in int would be undefined; only the narrowing back can
    // lose high bits.
    return static_cast<int>(2 * static_cast<std::int64_t>(FeeOf(result)));
}

void UIInGameScreen::Init(core::SignalBus& bus, const match::model::MatchMakingResult& result)
{
    _bus = &bus;
    if (Pot)
        Pot->SetFromValue(PotOf(result));
    _bus->Subscribe<core::UIControlEvent>(this, &UIInGameScreen::OnControlEvent);
}

void UIInGameScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGameScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOverAnimation)
        GetNode().SetActive(false);
}

} // namespace quadlo::view
