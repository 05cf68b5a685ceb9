#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine::ui {

// Raises OnClick when a click lands on it while it is interactable. It holds the presses that
// begin on it, so a scroll area around it that starts scrolling takes the press away and
// no click follows.
class Button : public ClonableComponent<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Event<>& OnClick() { return _onClick; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // A pointer holds it down now (for the pressed look).
    bool IsPressed() const { return _pressed; }
    // Clicks it as a tap would, if it is interactable.
    void Click();

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;

private:
    Event<> _onClick;
    bool _interactable = true;
    bool _pressed = false;
};

} // namespace quadlo::engine::ui
