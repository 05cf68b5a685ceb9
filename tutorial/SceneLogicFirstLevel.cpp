/*
 * Derives from the tutorial step and the selected column whether the camera may turn and whether
 * the target column accepts a drop. OnStep rebuilds these permissions at each change, while
 * OnColumnChanged and OnMove only fire the event that resumes the animation.
 */
#include "tutorial/SceneLogicFirstLevel.h"

#include "core/Signals.h"
#include "match/Models.h"
#include "match/TutorialRestriction.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

namespace {

void Resume(core::SignalBus& bus)
{
    bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::TutorialAnimationResume));
}

} // namespace

void SceneLogicFirstLevel::OnStep()
{
    const int step = _tutorial.CurrentStep;
    _firstStepMade = step > 1;
    _restriction.canRotate = step == 2 && !_tutorial.Animating;
    // Closed first, so that a step other than 3 leaves no column open.
    _restriction.onlyAllowedCol = -1;
    if (step == 3 && _selection.CurrentColumn() == TargetColumn)
        _restriction.onlyAllowedCol = TargetColumn;
}

void SceneLogicFirstLevel::OnColumnChanged()
{
    if (_tutorial.CurrentStep == 2 && !_tutorial.Animating && _selection.CurrentColumn() == TargetColumn)
        Resume(_bus);
}

void SceneLogicFirstLevel::OnMove()
{
    Resume(_bus);
}

} // namespace quadlo::tutorial
