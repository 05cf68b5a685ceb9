/*
 * Keeps the current step and scene in the shared Tutorial model and announces changes on the
 * signal bus. Init resets the count, then StartedAnimation and Advance alternate as each step runs
 * and ends.
 */
#include "tutorial/TutorialSteps.h"

#include "backend/Logging.h"
#include "core/Signals.h"
#include "tutorial/ITutorialSceneLoader.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

using core::ModelChange;

void TutorialSteps::Init(int stepCount, int scene)
{
    _logging.Log("tut-init", "scene", scene);
    _tutorial.CurrentStep = 0;
    _tutorial.CurrentScene = scene;
    _stepCount = stepCount;
    _bus.Fire(ModelChange(ModelChange::Kind::Tutorial));
    _bus.Fire(core::GameStart{});
}

void TutorialSteps::Advance()
{
    // Logged before the increment, so the entry names the step that ended, counted from 0.
    _logging.Log("tut-advance", "scene", _tutorial.CurrentScene, "step", _tutorial.CurrentStep);
    _data.TutorialPlayedInCurrentlySession = true;
    _tutorial.CurrentStep += 1;
    _tutorial.Animating = false;
    // With 3 steps, the calls bring CurrentStep to 1, 2 and 3; the third leaves the scene.
    if (_tutorial.CurrentStep != _stepCount) {
        _bus.Fire(ModelChange(ModelChange::Kind::Tutorial));
        return;
    }
    if (_tutorial.CurrentScene < LastScene)
        _sceneLoader.Load(_tutorial.CurrentScene + 1);
    else
        _bus.Fire(core::StateNext{});
}

void TutorialSteps::StartedAnimation()
{
    _tutorial.Animating = true;
    _bus.Fire(ModelChange(ModelChange::Kind::Tutorial));
}

} // namespace quadlo::tutorial
