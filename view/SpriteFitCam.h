#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>

namespace quadlo::engine::render {
class Camera;
class SpriteRenderer;
} // namespace quadlo::engine::render

namespace quadlo::view {

// Keeps a picture of 1 x 1 units filling the whole view of the camera it hangs under (its
// parent's, or else its grandparent's), just behind the far clipping plane, facing the camera.
// Main thread only.
class SpriteFitCam : public engine::ClonableComponent<SpriteFitCam> {
public:
    void Start() override;
    void Update(const engine::Time& time) override;

    const engine::render::Camera* FoundCamera() const { return _cam; }

    float DistanceOffset = 0.01f;
    glm::vec2 ScalingFactor{1.0f, 1.0f};
    engine::render::SpriteRenderer* SpriteRenderer = nullptr;

private:
    engine::render::Camera* _cam = nullptr;
};

} // namespace quadlo::view
