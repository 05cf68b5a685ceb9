/*
 * Routes clip events by handler name to the matchmaking screen and the gold animation, skipping a
 * target that is null.
 */
#include "view/UIMatchmakingAnimation.h"

#include "view/UIGoldAnimationRoot.h"
#include "view/UIMatchmakingScreen.h"

namespace quadlo::view {

bool UIMatchmakingAnimation::HandleAnimationEvent(const engine::anim::AnimationEvent& event)
{
    if (event.handler == "OnAnimationEnd")
        OnAnimationEnd();
    else if (event.handler == "OnGoldAnimationStart")
        OnGoldAnimationStart();
    else if (event.handler == "OnGoldAnimationEnd")
        OnGoldAnimationEnd();
    else
        return false;
    // True means the name was known, even if its target was null and nothing happened; an unknown
    // name returns false above.
    return true;
}

void UIMatchmakingAnimation::OnAnimationEnd()
{
    if (screen)
        screen->OnAnimationEnd();
}

void UIMatchmakingAnimation::OnGoldAnimationStart()
{
    if (GoldAnimation)
        GoldAnimation->Activate();
}

void UIMatchmakingAnimation::OnGoldAnimationEnd()
{
    if (GoldAnimation)
        GoldAnimation->RunOut();
}

} // namespace quadlo::view
