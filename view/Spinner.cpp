/*
 * Scales the speed by the frame time, so the rate does not depend on the frame rate.
 */
#include "view/Spinner.h"

#include "engine/Time.h"

namespace quadlo::view {

void Spinner::Update(const engine::Time& time)
{
    Turn(GetNode(), EulerTurn(speed * static_cast<float>(time.Delta())), space);
}

} // namespace quadlo::view
