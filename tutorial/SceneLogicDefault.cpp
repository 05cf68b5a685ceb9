/*
 * Opens and closes the drop columns in the shared TutorialRestriction: SetColumn stores a pair,
 * OnStep applies it once the first step has ended, and OnMove lets the animation go on and closes
 * both again.
 */
#include "tutorial/SceneLogicDefault.h"

#include "core/Signals.h"
#include "match/TutorialRestriction.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

SceneLogicDefault& SceneLogicDefault::SetColumn(int first, int second)
{
    // The new pair takes effect only at the next OnStep.
    _restriction.onlyAllowedCol = -1;
    _restriction.onlyAllowedCol2 = -1;
    _allowed1 = first;
    _allowed2 = second;
    return *this;
}

void SceneLogicDefault::OnStep()
{
    if (_tutorial.CurrentStep > 0) {
        _restriction.onlyAllowedCol = _allowed1;
        _restriction.onlyAllowedCol2 = _allowed2;
    }
}

void SceneLogicDefault::OnMove()
{
    _bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::TutorialAnimationResume));
    // Closed until the next step opens them again.
    _restriction.onlyAllowedCol = -1;
    _restriction.onlyAllowedCol2 = -1;
}

} // namespace quadlo::tutorial
