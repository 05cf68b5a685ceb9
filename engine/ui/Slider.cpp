/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. Presses and
 * drags become a fraction of the slider's own rect and pass through SetNormalizedValue into
 * SetValue, where the value is settled, stored, shown and then announced. Range and rounding
 * changes take that path too, while a new direction, fill or handle just redraws.
 */
#include "engine/ui/Slider.h"

#include "engine/Node.h"
#include "engine/ui/Element.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quadlo::engine::ui {

float Slider::Settle(float value) const
{
    value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value)
{
    const float settled = Settle(value);
    // Compared after settling, so dragging on past an end or within one whole-number step raises
    // no further events.
    if (settled == _value)
        return;
    SetValueWithoutNotify(settled);
    _onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value)
{
    _value = Settle(value);
    ShowValue();
}

float Slider::NormalizedValue() const
{
    return _max == _min ? 0.0f : (_value - _min) / (_max - _min);
}

void Slider::SetRange(float min, float max)
{
    // Written as a negation so that a NaN bound is refused too; the throw comes before either
    // bound is stored.
    if (!(min <= max))
        throw std::invalid_argument("Slider::SetRange: min above max");
    _min = min;
    _max = max;
    SetValue(_value);
    // SetValue returns early when the value still fits, yet its fraction may differ: 5 is 0.5 of 0
    // to 10 but 0.25 of 0 to 20.
    ShowValue();
}

void Slider::SetWholeNumbers(bool whole)
{
    _wholeNumbers = whole;
    SetValue(_value);
}

void Slider::SetDirection(SliderDirection direction)
{
    _direction = direction;
    ShowValue();
}

void Slider::SetFill(Node* fill)
{
    _fill = fill;
    ShowValue();
}

void Slider::SetHandle(Node* handle)
{
    _handle = handle;
    ShowValue();
}

void Slider::ShowValue()
{
    const float t = NormalizedValue();
    const bool reversed = _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    if (Element* fill = _fill ? _fill->GetComponent<Element>() : nullptr) {
        // The cross-axis anchors are kept as they were. At t = 0.25 the fill spans 0 to 0.25, or
        // 0.75 to 1 when reversed.
        glm::vec2 min = fill->AnchorMin();
        glm::vec2 max = fill->AnchorMax();
        min[axis] = reversed ? 1.0f - t : 0.0f;
        max[axis] = reversed ? 1.0f : t;
        fill->SetAnchors(min, max);
    }
    if (Element* handle = _handle ? _handle->GetComponent<Element>() : nullptr) {
        glm::vec2 min = handle->AnchorMin();
        glm::vec2 max = handle->AnchorMax();
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const PointerEvent& event)
{
    const auto* element = GetNode().GetComponent<Element>();
    if (!element)
        return;
    const Rect rect = element->LocalRect();
    const glm::vec2 local = element->ScreenToLocal(event.position);
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    const float length = rect.max[axis] - rect.min[axis];
    if (length <= 0)
        return;
    // The clamp holds the value at an end when a drag leaves the rect. On a 200-unit rect, 50
    // units in gives 0.25, which a reversed direction turns into 0.75.
    float t = std::clamp((local[axis] - rect.min[axis]) / length, 0.0f, 1.0f);
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& event)
{
    if (!_interactable)
        return;
    event.Use();
    SetFromPointer(event);
}

void Slider::OnInitializePotentialDrag(PointerEvent& event)
{
    event.useDragThreshold = false;
}

void Slider::OnDrag(PointerEvent& event)
{
    if (_interactable)
        SetFromPointer(event);
}

} // namespace quadlo::engine::ui
