#pragma once

#include "engine/Component.h"
#include "view/ActivationWatch.h"

#include <glm/vec3.hpp>

#include <limits>

namespace quadlo::engine {
class Node;
}
namespace quadlo::match {
class Camera;
namespace model {
struct Cam;
}
} // namespace quadlo::match

namespace quadlo::view {

// The orbit camera: circles centerTransform at camDistance and camHeight, looking at it, at the
// angle the camera position (0 to 1) gives between minAngle and maxAngle. Sits on the camera's
// node. Main thread only.
class SmoothCam : public engine::ClonableComponent<SmoothCam> {
public:
    void Init(const match::model::Cam& cam, match::Camera& controller);

    // When activated the camera position becomes startPos; then the camera follows the
    // position, and stays where it is while the position does not change.
    void Update(const engine::Time& time) override;

    // Where the camera stands for position p around `centre`.
    glm::vec3 PlaceFor(float p, glm::vec3 centre) const;

    engine::Node* centerTransform = nullptr;
    float camDistance = 10;
    float camHeight = 10;
    float angleOffset = 180;
    float minAngle = 0;
    float maxAngle = 360;
    float startPos = 0;

private:
    const match::model::Cam* _cam = nullptr;
    match::Camera* _controller = nullptr;
    float _cachedPos = std::numeric_limits<float>::quiet_NaN();
    ActivationWatch _activation;
};

} // namespace quadlo::view
