#pragma once

#include "engine/Component.h"

namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::fx {
class ParticleSystem;
}

namespace quadlo::view {

// Pulls the particles of its object's effect towards Target so that each one reaches it as it
// dies: the further a particle is through its life, the closer it is moved.
class ParticleAttractor : public engine::ClonableComponent<ParticleAttractor> {
public:
    // Particles this close to the target are left where they are.
    static constexpr float ReachedDistance = 0.01f;

    void Update(const engine::Time& time) override;

    engine::Node* Target = nullptr;

private:
    engine::fx::ParticleSystem* _particles = nullptr;
    float _lifetime = 0;
    bool _found = false;
};

} // namespace quadlo::view
