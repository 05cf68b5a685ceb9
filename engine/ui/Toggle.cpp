/*
 * Keeps an on/off state that clicks flip through SetIsOn, and mirrors it in the active flags of
 * two optional graphics.
 */
#include "engine/ui/Toggle.h"

#include "engine/Node.h"

namespace quadlo::engine::ui {

void Toggle::SetIsOn(bool on)
{
    if (on == _on)
        return;
    SetIsOnWithoutNotify(on);
    // Raised after the state and graphics are updated, so receivers that call IsOn see the new
    // state.
    _onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    _on = on;
    ShowState();
}

void Toggle::SetGraphics(Node* onGraphic, Node* offGraphic)
{
    _onGraphic = onGraphic;
    _offGraphic = offGraphic;
    ShowState();
}

void Toggle::ShowState()
{
    if (_onGraphic)
        _onGraphic->SetActive(_on);
    if (_offGraphic)
        _offGraphic->SetActive(!_on);
}

void Toggle::OnPointerClick(PointerEvent& event)
{
    if (!_interactable)
        return;
    event.Use();
    SetIsOn(!_on);
}

} // namespace quadlo::engine::ui
