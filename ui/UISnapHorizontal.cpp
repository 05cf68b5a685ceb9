#include "ui/UISnapHorizontal.h"

#include "engine/Time.h"
#include "engine/ui/ScrollArea.h"

#include <algorithm>
#include <cmath>

namespace quadlo::ui {
namespace {

// Within this distance of its card the carousel lands exactly on it.
constexpr float Landed = 0.001f;

// The nearest whole number, halves to the even one.
int Nearest(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

float UISnapHorizontal::Position() const
{
    return scrollRect ? scrollRect->HorizontalNormalizedPosition() : 0.0f;
}

void UISnapHorizontal::SetPosition(float position)
{
    if (scrollRect)
        scrollRect->SetHorizontalNormalizedPosition(position);
}

int UISnapHorizontal::Clamp(int i) const
{
    return std::clamp(i, 0, std::max(0, numElements - 1));
}

void UISnapHorizontal::SetIndex(int i)
{
    _index = Clamp(i);
    _indexReal = static_cast<float>(_index);
    SetPosition(static_cast<float>(_index) / Span());
}

void UISnapHorizontal::Update(const engine::Time& time)
{
    ReadPosition();
    if (_dragging)
        return;
    const float position = Position();
    float error = position - static_cast<float>(_index) / Span();
    if (std::abs(error) > Landed)
        error *= damping * static_cast<float>(time.Scale());
    if (error != 0.0f)
        SetPosition(position - error);
}

void UISnapHorizontal::OnBeginDrag(engine::ui::PointerEvent& event)
{
    _dragging = true;
    _dragStart = event.time;
    _lastStepX = event.delta.x;
}

void UISnapHorizontal::OnDrag(engine::ui::PointerEvent& event)
{
    if (event.delta.x != 0.0f)
        _lastStepX = event.delta.x;
    ReadPosition();
    _index = Clamp(Nearest(_indexReal));
}

void UISnapHorizontal::OnEndDrag(engine::ui::PointerEvent& event)
{
    int offset = 0;
    // The release itself may not move: the direction is the last step's that did.
    const float step = event.delta.x != 0.0f ? event.delta.x : _lastStepX;
    if (event.dragging && event.time - _dragStart < QuickSwipeTime)
        offset = step > 0 ? -1 : +1;
    _dragging = false;
    ReadPosition();
    _index = Clamp(Nearest(_indexReal) + offset);
}

} // namespace quadlo::ui
