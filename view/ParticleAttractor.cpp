/*
 * Moves live particles part of the way to Target at each Update. The effect is looked up once, on
 * the first Update, and its longest start lifetime is kept from then on; without an effect, a
 * target or a positive lifetime nothing moves.
 */
#include "view/ParticleAttractor.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/fx/ParticleSystem.h"

#include <glm/glm.hpp>

#include <string>

namespace quadlo::view {

void ParticleAttractor::Update(const engine::Time&)
{
    if (!_found) {
        _found = true;
        _particles = GetNode().GetComponent<engine::fx::ParticleSystem>();
        if (_particles) {
            _lifetime = _particles->Settings().startLifetime.max;
            core::log::Info("lifetime:" + std::to_string(_lifetime));
        }
    }
    if (!_particles || !Target || _lifetime <= 0)
        return;
    glm::vec3 target = Target->WorldPosition();
    if (_particles->Settings().space == engine::fx::SimulationSpace::Local)
        target = glm::vec3(glm::inverse(GetNode().WorldMatrix()) * glm::vec4(target, 1.0f));
    for (auto& particle : _particles->MutableParticles()) {
        if (glm::distance(particle.position, target) <= ReachedDistance)
            continue;
        // With a lifetime of 2 and 0.5 remaining, the particle covers 0.75 of the gap left.
        const float fraction = 1.0f - particle.remainingLifetime / _lifetime;
        particle.position = glm::mix(particle.position, target, fraction);
    }
}

} // namespace quadlo::view
