/*
 * Tracks whether a press is held and turns clicks into OnClick calls; while not interactable it
 * neither uses pointer events nor raises anything.
 */
#include "engine/ui/Button.h"

namespace quadlo::engine::ui {

void Button::SetInteractable(bool interactable)
{
    _interactable = interactable;
    // Switching interaction back on does not restore a held press; that takes a new pointer down.
    if (!interactable)
        _pressed = false;
}

void Button::Click()
{
    if (_interactable)
        _onClick.Invoke();
}

void Button::OnPointerDown(PointerEvent& event)
{
    if (!_interactable)
        return;
    _pressed = true;
    event.Use();
}

void Button::OnPointerUp(PointerEvent&)
{
    _pressed = false;
}

void Button::OnPointerClick(PointerEvent& event)
{
    if (!_interactable)
        return;
    event.Use();
    _onClick.Invoke();
}

} // namespace quadlo::engine::ui
