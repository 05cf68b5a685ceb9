/*
 * Turns drag, flick and key input into a camera position from 0 to 1. Drags and keys go through
 * Move at once, while a flick stores a velocity that Tick feeds to Move step by step. Move checks
 * the restriction and the hold, then Set wraps, limits and publishes the position.
 */
#include "match/Camera.h"

#include "engine/Time.h"
#include "match/IRestriction.h"
#include "match/SelectionController.h"

#include <algorithm>
#include <cmath>

namespace quadlo::match {

Camera::Camera(model::Cam& cam, const model::CamControls& controls, SelectionController& selection,
               IRestriction& restriction, const engine::Time& time)
    : _cam(cam), _controls(controls), _selection(selection), _restriction(restriction), _time(time)
{
    _cam.CurrentPos = 0;
}

void Camera::TouchMove(float v)
{
    Move(-_cam.TouchMoveRate * v);
}

void Camera::Swipe(float v)
{
    _cam.CurrentVelocity = -_cam.SwipeFactor * v;
}

void Camera::StopVelocity()
{
    _cam.CurrentVelocity = 0;
}

void Camera::Move(float v)
{
    if (_restriction.CanRotate() && !_held)
        Set(_cam.CurrentPos + v, true);
}

void Camera::KeyRotate(bool left)
{
    Move((left ? -1.0f : 1.0f) * _cam.KeyMoveRate * static_cast<float>(_time.Delta()));
}

void Camera::Set(float v, bool user)
{
    if (_cam.WrapAround) {
        // 1.25 wraps to 0.25, while exactly 1 is left alone.
        if (v > 1)
            v -= std::trunc(v);
        else if (v < 0)
            v = 1 - (v - std::trunc(v)); // above 1: the limit below makes it exactly 1
    }
    _cam.CurrentPos = std::clamp(v, 0.0f, 1.0f);
    _selection.CameraMoved(_cam.CurrentPos, user);
}

void Camera::Hold()
{
    _held = true;
    _cam.CurrentVelocity = 0;
}

void Camera::HoldAt(float v)
{
    Hold();
    // Goes to Set directly, since Move drops everything while held.
    Set(v, false);
}

void Camera::Tick(double)
{
    if (_controls.CurrentKey != model::CamKey::None)
        KeyRotate(_controls.CurrentKey == model::CamKey::Left);
    MoveByVelocity();
}

void Camera::MoveByVelocity()
{
    if (_cam.CurrentVelocity == 0)
        return;
    if (std::abs(_cam.CurrentVelocity) <= StopVelocityBelow) {
        _cam.CurrentVelocity = 0;
        return;
    }
    // The damping below runs even when Move drops the step, so a blocked flick is used up rather
    // than saved for later.
    Move(_cam.CurrentVelocity);
    _cam.CurrentVelocity *= _cam.VelocityDamping * static_cast<float>(_time.Scale());
}

} // namespace quadlo::match
