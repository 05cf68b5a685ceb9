#pragma once

#include "engine/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace quadlo::engine::fx {
class ParticleSystem;
}

namespace quadlo::view {

// The dust of a landing cube: particle effects that play together where the cube came down.
// Main thread only.
class DropParticles : public engine::ClonableComponent<DropParticles> {
public:
    // Moves the effects to `worldPosition` and plays them from the start, the previous
    // landing's particles gone.
    void StartParticles(glm::vec3 worldPosition);
    // Ends the emission and removes the live particles.
    void StopParticles();

    std::vector<engine::fx::ParticleSystem*> particles;
};

} // namespace quadlo::view
