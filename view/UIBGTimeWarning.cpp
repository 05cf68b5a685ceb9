/*
 * Compares the time left in the turn with a threshold every frame and switches the warning
 * animation and the ticking together. Init hides the node and waits for GameStart, which shows it
 * again.
 */
#include "view/UIBGTimeWarning.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "match/Models.h"
#include "match/TurnController.h"
#include "view/ISoundEffects.h"
#include "view/WarningAnimation.h"

namespace quadlo::view {

void UIBGTimeWarning::Init(core::SignalBus& bus, const match::model::GameTurn& turn,
                           const match::model::GameOver& gameOver, const match::TurnController& turns,
                           ISoundEffects& sounds)
{
    _bus = &bus;
    _turn = &turn;
    _gameOver = &gameOver;
    _turns = &turns;
    _sounds = &sounds;
    GetNode().SetActive(false);
    _bus->Subscribe<core::GameStart>(this, &UIBGTimeWarning::OnGameStart);
}

void UIBGTimeWarning::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIBGTimeWarning::OnGameStart()
{
    GetNode().SetActive(true);
    // One start is enough, so the handler takes itself off the bus.
    _bus->Unsubscribe<core::GameStart>(this, &UIBGTimeWarning::OnGameStart);
}

void UIBGTimeWarning::Update(const engine::Time&)
{
    if (!_turn)
        return;
    // A turn whose end does not lie after its start has no time limit and must not warn.
    const bool timed = _turn->MoveEndTime - _turn->MoveTime > 0;
    if (_gameOver->IsGameOver || _turn->WarmUp || !timed)
        Warn(false);
    else
        Warn(TimeWarningTime > _turn->MoveEndTime - _turns->GetTime());
}

void UIBGTimeWarning::Warn(bool on)
{
    if (on) {
        // Update calls this every frame; the sound is touched just when the animation helper
        // returns true.
        if (PlayWarning(TimeWarning))
            _sounds->PlayTickTack(true);
    } else if (ResetWarning(TimeWarning)) {
        _sounds->PlayTickTack(false);
    }
}

} // namespace quadlo::view
