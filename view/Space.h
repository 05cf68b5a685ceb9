#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

// The axes a turning component turns its object about.
enum class Space : std::int32_t {
    Self = 0, // the object's own axes
    World = 1, // the world's axes, whatever the object's orientation
};

// Turns the node by `turn` about the axes of `space`.
void Turn(engine::Node& node, const glm::quat& turn, Space space);
// The turn by Euler degrees: z first, then x, then y (yaw last).
glm::quat EulerTurn(const glm::vec3& degrees);

} // namespace quadlo::view
