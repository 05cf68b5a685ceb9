/*
 * Moves a content element within a view by dragging and by velocity, and limits how far its edges
 * may come away from the view's. ComputeBounds puts both rects in one space, OffsetAfter derives
 * the correction that closes a gap between them, and OnDrag and Update apply it according to the
 * movement type. Position changes go through SetContentPosition, which holds a disabled axis still
 * and reports the move. During a drag, Update measures velocity from the content's travel since
 * the previous frame.
 */
#include "engine/ui/ScrollArea.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Element.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quadlo::engine::ui {
namespace {

constexpr float SnapDistance = 0.1f;

// How far a pull of `over` past an edge shows: less and less the farther it goes.
float RubberDelta(float over, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    // The result keeps the sign of `over` and stays below viewSize however long the pull: in a 400
    // unit view, a pull of 400 shows as (1 - 1 / 1.55) * 400, about 142.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual game smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for a frame of any length, which keeps the
    // spring stable.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step went past the target from either side; stopping there keeps the spring
    // from swinging back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

} // namespace

void ScrollArea::SetAxes(bool horizontal, bool vertical)
{
    _horizontal = horizontal;
    _vertical = vertical;
}

void ScrollArea::Start()
{
    if (auto* element = GetNode().GetComponent<Element>())
        element->SetClipsChildren(true);
    _previousPosition = ContentPosition();
}

ScrollArea::Bounds ScrollArea::ComputeBounds() const
{
    Bounds b;
    const auto* view = GetNode().GetComponent<Element>();
    const auto* content = _content ? _content->GetComponent<Element>() : nullptr;
    if (!view || !content)
        return b;
    const Rect viewRect = view->LocalRect();
    // The content's rect in the view's rect space, after its own move and scale.
    const Element::Layout layout = content->LayoutIn({viewRect, {}});
    const Rect contentRect = layout.toCanvas.Apply(layout.rect);
    b.viewMin = viewRect.min;
    b.viewMax = viewRect.max;
    b.contentMin = contentRect.min;
    b.contentMax = contentRect.max;
    // Smaller content rests at the left and the top.
    const glm::vec2 viewSize = viewRect.Size();
    // Stretching the bounds to the view's size makes small content count as filling it, so
    // OffsetAfter sees no gap on the right or below. With y up, resting at the top means extending
    // the minimum downwards.
    if (contentRect.Width() < viewSize.x)
        b.contentMax.x = b.contentMin.x + viewSize.x;
    if (contentRect.Height() < viewSize.y)
        b.contentMin.y = b.contentMax.y - viewSize.y;
    return b;
}

glm::vec2 ScrollArea::OffsetAfter(glm::vec2 delta) const
{
    if (_movement == MovementType::Unrestricted)
        return glm::vec2(0.0f);
    const Bounds b = ComputeBounds();
    glm::vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !_horizontal) || (axis == 1 && !_vertical))
            continue;
        const float min = b.contentMin[axis] + delta[axis];
        const float max = b.contentMax[axis] + delta[axis];
        // The offset is what to add to bring the edge back: a minimum 20 above the view's gives
        // -20. The bounds are at least as large as the view, so only one edge per axis can have a
        // gap.
        if (min > b.viewMin[axis])
            offset[axis] = b.viewMin[axis] - min;
        else if (max < b.viewMax[axis])
            offset[axis] = b.viewMax[axis] - max;
    }
    return offset;
}

glm::vec2 ScrollArea::ContentPosition() const
{
    const auto* content = _content ? _content->GetComponent<Element>() : nullptr;
    return content ? content->AnchoredPosition() : glm::vec2(0.0f);
}

void ScrollArea::SetContentPosition(glm::vec2 position)
{
    auto* content = _content ? _content->GetComponent<Element>() : nullptr;
    if (!content)
        return;
    const glm::vec2 current = content->AnchoredPosition();
    if (!_horizontal)
        position.x = current.x;
    if (!_vertical)
        position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        ReportMove();
    }
}

void ScrollArea::ReportMove()
{
    const glm::vec2 position = NormalizedPosition();
    // Moves that leave the normalized position as last reported raise no event.
    if (position != _reported) {
        _reported = position;
        _onValueChanged.Invoke(position);
    }
}

glm::vec2 ScrollArea::NormalizedPosition() const
{
    const Bounds b = ComputeBounds();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The length that does not fit the view. Content 1000 high in a view 400 high hides 600;
        // with 150 of it below the view, y is 150 / 600 = 0.25. Content that fits reads as left
        // and top.
        const float hidden = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
        if (hidden <= 0)
            out[axis] = axis == 0 ? 0.0f : 1.0f;
        else
            out[axis] = (b.viewMin[axis] - b.contentMin[axis]) / hidden;
    }
    return out;
}

void ScrollArea::SetNormalizedPosition(glm::vec2 position)
{
    const Bounds b = ComputeBounds();
    glm::vec2 target = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
        // The inverse of NormalizedPosition: with 600 hidden and the view's minimum at 0, a
        // position of 0.25 needs the content's minimum at -150, and the target shifts by the
        // difference.
        if (hidden > 0)
            target[axis] += (b.viewMin[axis] - position[axis] * hidden) - b.contentMin[axis];
    }
    SetContentPosition(target);
    // Otherwise a jump made during a drag would be measured as a burst of speed in the next
    // Update.
    _previousPosition = ContentPosition();
    _velocity = glm::vec2(0.0f);
}

void ScrollArea::SetHorizontalNormalizedPosition(float x)
{
    // The other axis gets its own current value back, but its velocity is zeroed as well.
    SetNormalizedPosition({x, NormalizedPosition().y});
}

void ScrollArea::SetVerticalNormalizedPosition(float y)
{
    SetNormalizedPosition({NormalizedPosition().x, y});
}

void ScrollArea::OnInitializePotentialDrag(PointerEvent&)
{
    // Moving content stops at the press, before it is known whether a drag follows.
    _velocity = glm::vec2(0.0f);
}

void ScrollArea::OnBeginDrag(PointerEvent& event)
{
    const auto* view = GetNode().GetComponent<Element>();
    if (!view)
        return;
    _dragging = true;
    // From the press, so the content stays under the finger, threshold included.
    _pointerStart = view->ScreenToLocal(event.pressPosition);
    _contentStart = ContentPosition();
}

void ScrollArea::OnDrag(PointerEvent& event)
{
    const auto* view = GetNode().GetComponent<Element>();
    if (!_dragging || !view)
        return;
    glm::vec2 position = _contentStart + (view->ScreenToLocal(event.position) - _pointerStart);
    // The bounds describe where the content is now, so the move is measured from there and not
    // from the drag's start.
    const glm::vec2 offset = OffsetAfter(position - ContentPosition());
    position += offset;
    // The position now rests on the edge, where Clamped leaves it. Elastic lets part of the pull
    // show again; the offset points back inwards, so subtracting moves the content outwards.
    if (_movement == MovementType::Elastic) {
        const glm::vec2 viewSize = view->LocalRect().Size();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0)
                position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentPosition(position);
}

void ScrollArea::OnEndDrag(PointerEvent&)
{
    _dragging = false;
}

void ScrollArea::Update(const Time& time)
{
    const auto dt = static_cast<float>(time.UnscaledDelta());
    // The velocity measurement below divides by dt.
    if (dt <= 0)
        return;
    const glm::vec2 offset = OffsetAfter(glm::vec2(0.0f));
    if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (_movement == MovementType::Elastic && std::abs(offset[axis]) < SnapDistance) {
                // The spring only nears its rest: land on it once it is closer than a pixel.
                position[axis] += offset[axis];
                _velocity[axis] = 0;
            } else if (_movement == MovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, _elasticity, dt);
                _velocity[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (_inertia) {
                // The rate is the share of velocity left after one second, so the slowdown does
                // not depend on the frame rate: at a rate of 0.1, half a second leaves about 0.32
                // of it.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::abs(_velocity[axis]) < 1.0f)
                    _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        // An axis that ran past its edge is put back and loses its velocity, so it does not push
        // against the edge in later frames.
        if (_movement == MovementType::Clamped) {
            const glm::vec2 over = OffsetAfter(position - ContentPosition());
            position += over;
            for (int axis = 0; axis < 2; ++axis)
                if (over[axis] != 0)
                    _velocity[axis] = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && _inertia) {
        const glm::vec2 measured = (ContentPosition() - _previousPosition) / dt;
        // Closes part of the difference each frame to smooth uneven pointer movement: a fifth of
        // it at dt 0.02. The cap keeps frames longer than 0.1 s from overshooting the measured
        // value. Holding the finger still lets the velocity fade before the release.
        _velocity += (measured - _velocity) * std::min(1.0f, dt * 10.0f);
    }
    _previousPosition = ContentPosition();
}

} // namespace quadlo::engine::ui
