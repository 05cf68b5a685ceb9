#pragma once

#include "engine/Component.h"
#include "view/ActivationWatch.h"

#include <vector>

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

// The path camera: stands on the chain of pathPoints at the camera position (0 at the first
// point, 1 at the last, evenly per stretch) and looks at the matching point of targetPoints.
// It supplies the camera tuning of its field and never wraps around. Sits on the camera's
// node. Main thread only.
class PathCam : public engine::ClonableComponent<PathCam> {
public:
    // Hands the tuning to Cam and stands at position 0.
    void Init(match::model::Cam& cam, match::Camera& controller);

    // When activated the camera position becomes StartPosition; then the tuning follows these
    // values and the camera the position.
    void Update(const engine::Time& time) override;

    // Stands at position t of the path.
    void Place(float t);

    std::vector<engine::Node*> pathPoints; // at least two
    std::vector<engine::Node*> targetPoints; // one per path point
    float KeyRate = 1;
    float TouchMoveRate = 1;
    float SwipeFactor = 1;
    float VelocityDamping = 0;
    float StartPosition = 0;

private:
    void CopyTuning();

    match::model::Cam* _cam = nullptr;
    match::Camera* _controller = nullptr;
    float _t = 0;
    ActivationWatch _activation;
};

} // namespace quadlo::view
