/*
 * Plays a clip on the cube's node and clones the burst template beneath it; either part is skipped
 * when absent, and each call adds another clone.
 */
#include "view/CubeWinAnimation.h"

#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"

namespace quadlo::view {

void CubeWinAnimation::StartAnimation()
{
    engine::Node& cube = GetNode();
    if (auto* player = cube.GetComponent<engine::anim::Animation>())
        Animation.empty() ? player->Play() : player->Play(Animation);
    if (Particle) {
        engine::Node& burst = cube.AddClone(*Particle);
        engine::render::SetWorldPosition(burst, cube.WorldPosition());
        // The identity quaternion cancels the turn inherited from the cube.
        engine::render::SetWorldRotation(burst, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

} // namespace quadlo::view
