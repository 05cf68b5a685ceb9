/*
 * Scales the turn by frame time, keeping its speed independent of frame rate.
 */
#include "view/rotation.h"

#include "engine/Time.h"

namespace quadlo::view {

void rotation::Update(const engine::Time& time)
{
    Turn(GetNode(), EulerTurn({0.0f, factor * static_cast<float>(time.Delta()), 0.0f}), space);
}

} // namespace quadlo::view
