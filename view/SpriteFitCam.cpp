/*
 * Start looks for the camera among the two nearest ancestors; Update then measures the view at one
 * depth and fits the picture to it each frame, so a changed view is followed. Without a camera,
 * Update does nothing.
 */
#include "view/SpriteFitCam.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>

namespace quadlo::view {

void SpriteFitCam::Start()
{
    engine::Node* parent = GetNode().Parent();
    if (!parent)
        return;
    _cam = parent->GetComponent<engine::render::Camera>();
    if (!_cam && parent->Parent())
        _cam = parent->Parent()->GetComponent<engine::render::Camera>();
}

void SpriteFitCam::Update(const engine::Time&)
{
    if (!_cam)
        return;
    const float d = _cam->FarClip() + DistanceOffset;
    const glm::vec3 p00 = _cam->ViewportToWorldPoint({0.0f, 0.0f, d});
    const glm::vec3 p11 = _cam->ViewportToWorldPoint({1.0f, 1.0f, d});
    const glm::vec3 p10 = _cam->ViewportToWorldPoint({1.0f, 0.0f, d});
    const glm::vec3 p01 = _cam->ViewportToWorldPoint({0.0f, 1.0f, d});
    // The edges are measured between world-space corners, so they hold however the camera is
    // turned.
    const float height = glm::length(p01 - p00);
    const float width = glm::length(p10 - p00);

    engine::Node& picture = GetNode();
    engine::render::SetWorldPosition(picture, p00 + (p11 - p00) * 0.5f);
    engine::render::LookAt(picture, _cam->GetNode().WorldPosition());
    // The picture is 1 x 1, so its scale equals the view's size; a scaled parent would multiply
    // it.
    picture.SetLocalScale({width * ScalingFactor.x, height * ScalingFactor.y, 1.0f});
}

} // namespace quadlo::view
