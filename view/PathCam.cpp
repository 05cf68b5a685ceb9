/*
 * Converts a scalar camera position into a pose between authored points. Update does nothing until
 * Init has stored the shared Cam; afterwards it re-sends changed tuning and moves the node when
 * CurrentPos differs from the last placed value.
 */
#include "view/PathCam.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "match/Camera.h"
#include "match/Models.h"

#include <algorithm>
#include <cmath>

namespace quadlo::view {

void PathCam::Init(match::model::Cam& cam, match::Camera& controller)
{
    _cam = &cam;
    _controller = &controller;
    _cam->WrapAround = false;
    CopyTuning();
    Place(0);
}

void PathCam::Update(const engine::Time& time)
{
    if (!_cam)
        return;
    // Handled before the comparison below, so a position changed here is placed in the same
    // update.
    if (_activation.JustActivated(time) && _controller)
        _controller->Set(StartPosition, false);
    CopyTuning();
    if (_cam->CurrentPos != _t)
        Place(_cam->CurrentPos);
}

void PathCam::CopyTuning()
{
    if (_cam->KeyMoveRate != KeyRate)
        _cam->KeyMoveRate = KeyRate;
    if (_cam->TouchMoveRate != TouchMoveRate)
        _cam->TouchMoveRate = TouchMoveRate;
    if (_cam->SwipeFactor != SwipeFactor)
        _cam->SwipeFactor = SwipeFactor;
    if (_cam->VelocityDamping != VelocityDamping)
        _cam->VelocityDamping = VelocityDamping;
}

void PathCam::Place(float t)
{
    _t = t;
    // The shorter list decides, so unpaired points are ignored.
    const int n = static_cast<int>(std::min(pathPoints.size(), targetPoints.size()));
    if (n == 0)
        return;
    const auto at = [](const std::vector<engine::Node*>& points, int i) {
        return points[static_cast<std::size_t>(i)]->WorldPosition();
    };
    glm::vec3 position = at(pathPoints, 0);
    glm::vec3 target = at(targetPoints, 0);
    if (n > 1) {
        const float s = t * static_cast<float>(n - 1);
        // With four points, t = 0.5 gives s = 1.5, i = 1 and f = 0.5. At t = 1, s is 3; the clamp
        // to i = 2 with f = 1 keeps i + 1 inside the list.
        const int i = std::clamp(static_cast<int>(std::floor(s)), 0, n - 2);
        const float f = std::clamp(s - static_cast<float>(i), 0.0f, 1.0f);
        position = glm::mix(at(pathPoints, i), at(pathPoints, i + 1), f);
        target = glm::mix(at(targetPoints, i), at(targetPoints, i + 1), f);
    }
    engine::render::SetWorldPosition(GetNode(), position);
    engine::render::LookAt(GetNode(), target);
}

} // namespace quadlo::view
