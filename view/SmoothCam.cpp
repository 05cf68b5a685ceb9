/*
 * Moves the camera node along a circle whenever the position in the model changes, and turns it
 * towards the centre.
 */
#include "view/SmoothCam.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "match/Camera.h"
#include "match/Models.h"

#include <cmath>

namespace quadlo::view {

void SmoothCam::Init(const match::model::Cam& cam, match::Camera& controller)
{
    _cam = &cam;
    _controller = &controller;
}

void SmoothCam::Update(const engine::Time& time)
{
    if (!_cam)
        return;
    if (_activation.JustActivated(time) && _controller)
        _controller->Set(startPos, false);
    const float p = _cam->CurrentPos;
    // _cachedPos starts as NaN, which equals nothing, so the first Update gets past this test and
    // places the camera.
    if (p == _cachedPos)
        return;
    _cachedPos = p;
    const glm::vec3 centre = centerTransform ? centerTransform->WorldPosition() : glm::vec3(0.0f);
    engine::render::SetWorldPosition(GetNode(), PlaceFor(p, centre));
    engine::render::LookAt(GetNode(), centre);
}

glm::vec3 SmoothCam::PlaceFor(float p, glm::vec3 centre) const
{
    // With the default fields p = 0.25 gives 0 + 360 * 0.25 + 180 = 270 degrees, which puts the
    // camera 10 units towards negative x and 10 up.
    const float theta = glm::radians(minAngle + (maxAngle - minAngle) * p + angleOffset);
    return centre + glm::vec3(std::sin(theta), 0.0f, std::cos(theta)) * camDistance + glm::vec3(0.0f, camHeight, 0.0f);
}

} // namespace quadlo::view
