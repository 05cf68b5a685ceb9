#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

enum class SliderDirection {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// A bar with a value from Min to Max. The fill element's anchors cover the filled part of the
// slider's rect and the handle's anchors sit at the value, so drawing needs no slider logic.
// When interactable, a press sets the value under the pointer and a drag follows it at once
// (no drag threshold).
class Slider : public ClonableComponent<Slider>,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    float Value() const { return _value; }
    // Clamped to the range (and rounded for whole numbers); raises OnValueChanged on a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized) { SetValue(_min + (_max - _min) * normalized); }
    float Min() const { return _min; }
    float Max() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    Event<float>& OnValueChanged() { return _onValueChanged; }

    // Child elements that show the value (either may be absent).
    void SetFill(Node* fill);
    void SetHandle(Node* handle);

    void Start() override { ShowValue(); }
    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

private:
    float Settle(float value) const;
    void SetFromPointer(const PointerEvent& event);
    void ShowValue();

    float _value = 0;
    float _min = 0;
    float _max = 1;
    bool _wholeNumbers = false;
    bool _interactable = true;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Node* _fill = nullptr;
    Node* _handle = nullptr;
    Event<float> _onValueChanged;
};

} // namespace quadlo::engine::ui
