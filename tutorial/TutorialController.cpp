/*
 * Connects the signal bus to the logic of the current tutorial scene: the constructor subscribes
 * to step changes, added moves and refused drops, and the handlers consult the picked logic. It is
 * picked at the first Tutorial change, so until then, and in a scene without one, these signals
 * reach no logic.
 */
#include "tutorial/TutorialController.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "match/Models.h"
#include "match/TutorialRestriction.h"
#include "tutorial/Models.h"
#include "tutorial/SceneLogicDefault.h"
#include "tutorial/SceneLogicFirstLevel.h"
#include "view/ISoundEffects.h"

namespace quadlo::tutorial {

using core::ModelChange;

TutorialController::TutorialController(Models models, Logics logics, view::ISoundEffects& sounds, core::SignalBus& bus)
    : _m(models), _logics(logics), _sounds(sounds), _bus(bus)
{
    _m.gameTurn.CurrentTurn = 0; // the player moves first, as player A
    _bus.Subscribe<core::MoveAdded>(this, &TutorialController::OnMoveAdded);
    _bus.Subscribe<ModelChange>(this, &TutorialController::OnModelChange);
    _bus.Subscribe<core::RestrictionTrigger>(this, &TutorialController::OnRestrictionTrigger);
}

TutorialController::~TutorialController()
{
    // The handlers are bound to this object, so the bus must not keep them after it is gone.
    _bus.UnsubscribeAll(this);
}

void TutorialController::SetCubeType(int t)
{
    // If the opponent has the same skin, his moves on by one and wraps: the last index, SkinCount
    // - 1, becomes 0.
    _m.gameCubes.Player[0] = t;
    // The pre-placed opponent's cubes must not look like the player's.
    if (_m.gameCubes.Player[1] == t)
        _m.gameCubes.Player[1] = (t + 1) % match::model::GameCubes::SkinCount;
    _bus.Fire(ModelChange(ModelChange::Kind::GameStageInfo));
}

void TutorialController::OnColumnChanged()
{
    if (_currentTutorialScene)
        _currentTutorialScene->OnColumnChanged();
}

ISceneLogic* TutorialController::PickLogic(int scene)
{
    // Scenes 3 to 5 share one logic object and differ only in the columns set here.
    switch (scene) {
    case 2: return &_logics.firstLevel;
    case 3: return &_logics.otherLevels.SetColumn(3, 7);
    case 4: return &_logics.otherLevels.SetColumn(3, -1);
    case 5: return &_logics.otherLevels.SetColumn(7, -1);
    default: return nullptr;
    }
}

void TutorialController::OnModelChange(const ModelChange& change)
{
    if (change.kind != ModelChange::Kind::Tutorial)
        return;
    // A flag records the pick, since a null logic is a valid result. CurrentScene must be set
    // before the first Tutorial change, as it is not read again.
    if (!_logicPicked) {
        _logicPicked = true;
        _currentTutorialScene = PickLogic(_m.tutorial.CurrentScene);
    }
    if (_currentTutorialScene)
        _currentTutorialScene->OnStep();
}

void TutorialController::OnMoveAdded(const core::MoveAdded&)
{
    if (_currentTutorialScene)
        _currentTutorialScene->OnMove();
    _moveMade = true;
}

void TutorialController::OnRestrictionTrigger()
{
    // In scene 2 the logic also holds the alert back until step 2.
    if (_moveMade || !_currentTutorialScene || !_currentTutorialScene->IsAlertOnRestriction())
        return;
    _sounds.PlayAlert();
    _bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::TutorialAlert));
}

} // namespace quadlo::tutorial
