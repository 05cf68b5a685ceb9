/*
 * Applies quaternion turns to nodes and builds them from angles in degrees.
 */
#include "view/Space.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"

namespace quadlo::view {

void Turn(engine::Node& node, const glm::quat& turn, Space space)
{
    // A turn multiplied on the right acts about the node's own axes, on the left about the
    // world's. Normalizing stops rounding errors from piling up over many frames.
    if (space == Space::Self)
        node.SetLocalRotation(glm::normalize(node.LocalRotation() * turn));
    else
        engine::render::SetWorldRotation(node, glm::normalize(turn * node.WorldRotation()));
}

glm::quat EulerTurn(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

} // namespace quadlo::view
