/*
 * Drives a list of particle effects together; its entries must not be null.
 */
#include "view/DropParticles.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"

namespace quadlo::view {

void DropParticles::StartParticles(glm::vec3 worldPosition)
{
    // Moved before the restart, so that emission begins at the new place.
    engine::render::SetWorldPosition(GetNode(), worldPosition);
    for (auto* effect : particles)
        effect->Restart();
}

void DropParticles::StopParticles()
{
    for (auto* effect : particles)
        effect->Stop(true);
}

} // namespace quadlo::view
