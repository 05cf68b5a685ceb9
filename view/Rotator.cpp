/*
 * Turns the node about y in proportion to the frame time, at a speed whose random share is drawn
 * on the first Update.
 */
#include "view/Rotator.h"

#include "engine/Random.h"
#include "engine/Time.h"

namespace quadlo::view {

void Rotator::Update(const engine::Time& time)
{
    // Zero stands for not drawn yet; the drawn range starts at 1, so a drawn value is kept.
    if (_rndFactor == 0)
        _rndFactor = _random ? _random->Range(1.0f, 1.2f) : 1.0f;
    Turn(GetNode(), EulerTurn({0.0f, factor * _rndFactor * static_cast<float>(time.Delta()), 0.0f}), space);
}

} // namespace quadlo::view
