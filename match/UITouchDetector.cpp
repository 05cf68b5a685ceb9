/*
 * Turns pointer events into camera motion and drop signals. OnBeginDrag clears the last drag's
 * samples and picks the pointer to follow, OnDrag moves the camera and records samples, and
 * OnEndDrag uses them to choose between a swipe and a drop.
 */
#include "match/UITouchDetector.h"

#include "core/Signals.h"
#include "match/Camera.h"

#include <cmath>

namespace quadlo::match {

void UITouchDetector::Init(Camera& camera, core::SignalBus& bus)
{
    _camera = &camera;
    _bus = &bus;
}

UITouchDetector::DragState UITouchDetector::Sample(const engine::ui::PointerEvent& event)
{
    return {event.position, static_cast<float>(event.time), event.pointerId};
}

void UITouchDetector::OnPointerDown(engine::ui::PointerEvent&)
{
    if (_camera)
        _camera->StopVelocity(); // a touch stops a spinning camera
}

void UITouchDetector::OnPointerClick(engine::ui::PointerEvent& event)
{
    // A click that belongs to a drag is left to OnEndDrag, which may fire the drop itself.
    if (_bus && !event.dragging)
        _bus->Fire(core::GameInput{core::InputType::Drop});
}

void UITouchDetector::OnBeginDrag(engine::ui::PointerEvent& event)
{
    _dragState.clear();
    _dragDistance = {0.0f, 0.0f};
    _lastState = Sample(event);
    _dragState.push_back(_lastState);
}

void UITouchDetector::OnDrag(engine::ui::PointerEvent& event)
{
    if (!_camera || event.pointerId != _lastState.PointerId)
        return;
    const DragState s = Sample(event);
    const glm::vec2 delta = s.Pos - _lastState.Pos;
    // Adds path lengths, not the net offset: 50 pixels right and 50 back count as 100 horizontal.
    _dragDistance += glm::vec2(std::abs(delta.x), std::abs(delta.y));
    if (std::abs(delta.x) > std::abs(delta.y))
        _camera->TouchMove((s.Time - _lastState.Time) * delta.x);
    _lastState = s;
    if (_dragState.size() == MaxStates)
        _dragState.pop_front();
    _dragState.push_back(s);
}

void UITouchDetector::OnEndDrag(engine::ui::PointerEvent& event)
{
    // Init sets both pointers together, so this check covers _bus as well.
    if (!_camera || event.pointerId != _lastState.PointerId)
        return;
    const DragState end = Sample(event);
    const glm::vec2 v = FlickVelocity(_dragState, end, end.Time);
    if (_dragDistance.x > _dragDistance.y)
        _camera->Swipe(v.x);
    else if (v.y < 0) // downwards: screen y grows upwards
        _bus->Fire(core::GameInput{core::InputType::Drop});
}

// Walks back from the newest sample and averages the segment velocities with equal weight.
// Segments of 10 and 30 pixels, each lasting 0.1 s, give 100 and 300, so 200.
glm::vec2 UITouchDetector::FlickVelocity(const std::deque<DragState>& samples, DragState end, float now)
{
    glm::vec2 sum{0.0f};
    int count = 0;
    for (auto q = samples.rbegin(); q != samples.rend(); ++q) {
        if (q->Time < now - FlickSeconds)
            break;
        const float span = end.Time - q->Time;
        // A sample with the same time as `end` is skipped, which avoids dividing by zero.
        if (span > 0) {
            sum += (end.Pos - q->Pos) / span;
            ++count;
            end = *q;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : glm::vec2{0.0f};
}

} // namespace quadlo::match
