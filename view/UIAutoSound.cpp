/*
 * Asks the activation watch every frame and plays the clip when it reports an activation.
 */
#include "view/UIAutoSound.h"

#include "view/ISoundEffects.h"

namespace quadlo::view {

void UIAutoSound::Update(const engine::Time& time)
{
    if (_shown.JustActivated(time) && _sounds)
        _sounds->Play(Clip);
}

} // namespace quadlo::view
