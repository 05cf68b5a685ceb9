/*
 * Drives the turn-time bar of one player and the warning that time is short. A GameTurn change or
 * ShowGameOver runs UpdateTurn, which notes in _myTurn whether this side is to move and sets the
 * bar full or empty. After GameStart, Update takes over each frame and sets bar and warning from
 * the time left.
 */
#include "view/UIInGamePlayerTimer.h"

#include "core/Signals.h"
#include "engine/ui/Slider.h"
#include "match/TurnController.h"
#include "view/UIInGamePlayerTurn.h"
#include "view/WarningAnimation.h"

#include <algorithm>

namespace quadlo::view {

using core::ModelChange;

void UIInGamePlayerTimer::Init(core::SignalBus& bus, const match::model::GameTurn& turn,
                               const match::model::GameOver& gameOver, const match::TurnController& turns)
{
    _bus = &bus;
    _turn = &turn;
    _gameOver = &gameOver;
    _turns = &turns;
    _bus->Subscribe<ModelChange>(this, &UIInGamePlayerTimer::OnModelChange);
    _bus->Subscribe<core::UIControlEvent>(this, &UIInGamePlayerTimer::OnControlEvent);
    _bus->Subscribe<core::GameStart>(this, &UIInGamePlayerTimer::OnGameStart);
    // Sets the bar from the present turn, since the subscriptions only report later changes.
    UpdateTurn();
}

void UIInGamePlayerTimer::OnGameStart()
{
    _started = true;
}

void UIInGamePlayerTimer::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGamePlayerTimer::OnModelChange(const ModelChange& change)
{
    if (change.kind == ModelChange::Kind::GameTurn)
        UpdateTurn();
}

void UIInGamePlayerTimer::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOver)
        UpdateTurn();
}

void UIInGamePlayerTimer::UpdateTurn()
{
    _myTurn = UIInGamePlayerTurn::HasTurn(PlayerType, *_turn);
    // Full for the side to move, empty for the other side and once the match is over.
    SetBar(_myTurn && !_gameOver->IsGameOver ? 1.0f : 0.0f);
}

void UIInGamePlayerTimer::Update(const engine::Time&)
{
    if (!_turn)
        return;
    // Until the match's first record the turn times are the last match's: they must not run.
    if (!_started)
        return;
    // The bar keeps the value UpdateTurn gave it; only a warning that may still be playing has to
    // be stopped.
    if (!_myTurn || _gameOver->IsGameOver) {
        ResetWarning(TimeWarning);
        return;
    }
    if (_turn->WarmUp && Bar() < 1.0f) {
        SetBar(1.0f);
        return;
    }
    // A turn without a time limit (local play) neither runs down nor warns.
    const double length = _turn->MoveEndTime - _turn->MoveTime;
    // Covers a length of zero, which would otherwise be the divisor below, and a negative one.
    if (!(length > 0)) {
        ResetWarning(TimeWarning);
        SetBar(1.0f);
        return;
    }
    // With MoveTime 100, MoveEndTime 130 and the clock at 121, 9 of 30 are left and the bar stands
    // at 0.3; a TimeWarningTime of 10 would play the warning.
    const double left = _turn->MoveEndTime - _turns->GetTime();
    if (TimeWarningTime > left)
        PlayWarning(TimeWarning);
    else
        ResetWarning(TimeWarning);
    // The clock can pass MoveEndTime before the next turn arrives, which makes left negative; the
    // clamp then holds the bar at 0. A clock still before MoveTime gives a ratio above 1 and a
    // full bar.
    SetBar(static_cast<float>(std::clamp(left / length, 0.0, 1.0)));
}

void UIInGamePlayerTimer::SetBar(float value)
{
    if (Slider)
        Slider->SetValue(value);
}

float UIInGamePlayerTimer::Bar() const
{
    return Slider ? Slider->NormalizedValue() : 0.0f;
}

} // namespace quadlo::view
