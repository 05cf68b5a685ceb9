/*
 * Starts and resets a warning animation, acting only when the playing state has to change, so
 * repeated calls neither restart nor re-stop it.
 */
#include "view/WarningAnimation.h"

#include "engine/anim/Animation.h"

namespace quadlo::view {

bool PlayWarning(engine::anim::Animation* animation)
{
    if (!animation || animation->IsPlaying())
        return false;
    animation->Play();
    return true;
}

bool ResetWarning(engine::anim::Animation* animation)
{
    if (!animation || !animation->IsPlaying())
        return false;
    animation->Rewind();
    animation->Sample();
    animation->Stop();
    return true;
}

} // namespace quadlo::view
