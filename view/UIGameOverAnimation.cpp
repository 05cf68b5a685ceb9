/*
 * Turns two named animation events into calls on the gold flights: the start event activates the
 * flight of the local player's outcome, the end event runs out whichever flights are set. Any
 * other event name is reported as not handled.
 */
#include "view/UIGameOverAnimation.h"

#include "match/Models.h"
#include "view/UIGoldAnimationRoot.h"

namespace quadlo::view {

using Outcome = match::model::GameOver::LocalPlayerInfo;

bool UIGameOverAnimation::HandleAnimationEvent(const engine::anim::AnimationEvent& event)
{
    if (event.handler == "OnGoldAnimationStart")
        OnGoldAnimationStart();
    else if (event.handler == "OnGoldAnimationEnd")
        OnGoldAnimationEnd();
    else
        return false;
    return true;
}

void UIGameOverAnimation::OnGoldAnimationStart()
{
    // Before Init there is no outcome to choose a flight by.
    if (!_gameOver)
        return;
    UIGoldAnimationRoot* flight = nullptr;
    switch (_gameOver->LocalPlayer) {
    case Outcome::Win: flight = AnimationWin; break;
    case Outcome::Loose: flight = AnimationLoose; break;
    case Outcome::Draw: flight = AnimationDraw; break;
    case Outcome::None: break;
    }
    if (flight)
        flight->Activate();
}

void UIGameOverAnimation::OnGoldAnimationEnd()
{
    // The outcome is not consulted, so the end works without remembering which flight was started.
    for (auto* flight : {AnimationWin, AnimationLoose, AnimationDraw})
        if (flight)
            flight->RunOut();
}

} // namespace quadlo::view
