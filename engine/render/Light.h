#pragma once

#include "engine/Component.h"

#include <glm/vec3.hpp>

namespace quadlo::engine::render {

// The light of a scene: a warm key light from a direction, a hemisphere ambient between a sky
// and a ground colour, and a rim that outlines meshes against the background. The renderer
// takes the first active light of the current scene, then of the persistent one, else the
// defaults below. Colours are linear and may exceed 1.
class Light : public ClonableComponent<Light> {
public:
    // Where the light comes from, in world space (towards the light); need not be unit length.
    glm::vec3 direction{0.3f, 1.0f, -0.45f};
    glm::vec3 keyColor{1.05f, 0.95f, 0.82f};
    glm::vec3 skyColor{0.42f, 0.5f, 0.62f};
    glm::vec3 groundColor{0.22f, 0.2f, 0.2f};
    glm::vec3 rimColor{0.35f, 0.38f, 0.45f};
    float shadowStrength = 0.45f; // darkness at the centre of a contact shadow, 0..1
};

} // namespace quadlo::engine::render
