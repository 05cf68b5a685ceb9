/*
 * Counts down to the turn record's StartTime. Init hides the node and GameStart shows it. Each
 * Update then compares the turn clock with StartTime: up to that moment it refreshes the labels
 * and the clip, and past it hides the node again.
 */
#include "view/UIInGameWarmup.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Label.h"
#include "match/Models.h"
#include "match/TurnController.h"

#include <cmath>

namespace quadlo::view {

void UIInGameWarmup::Init(core::SignalBus& bus, const match::model::GameTurn& turn, const match::TurnController& turns)
{
    _bus = &bus;
    _turn = &turn;
    _turns = &turns;
    GetNode().SetActive(false);
    _bus->Subscribe<core::GameStart>(this, &UIInGameWarmup::OnGameStart);
}

void UIInGameWarmup::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGameWarmup::OnGameStart()
{
    GetNode().SetActive(true);
}

std::string UIInGameWarmup::CountdownText(double remaining)
{
    // At exactly 3.0 left the text is "4" and just below that "3"; at 0 it is still "1".
    return std::to_string(static_cast<long long>(std::trunc(1 + remaining)));
}

float UIInGameWarmup::ClipPosition(double remaining)
{
    const double whole = 1 + remaining;
    // With 3.4 left, whole is 4.4 and the position 1 - 0.4 = 0.6; at exactly 3.0 it is 0 + 1, the
    // clip's end.
    return static_cast<float>(1 - (whole - std::floor(whole)));
}

void UIInGameWarmup::Update(const engine::Time&)
{
    if (!_turn)
        return;
    const double d = _turns->GetTime() - _turn->StartTime;
    if (d > 0) {
        GetNode().SetActive(false);
        return;
    }
    const double remaining = -d;
    const std::string text = CountdownText(remaining);
    for (auto* label : Texts)
        if (label && label->Text() != text)
            label->SetText(text);
    // Sampled from the same remaining time as the text, so clip and number can't drift apart.
    if (Anim && AnimGO)
        Anim->Sample(*AnimGO, ClipPosition(remaining) * Anim->Length());
}

} // namespace quadlo::view
