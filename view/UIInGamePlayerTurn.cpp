/*
 * Scales one player's badge by whose turn it is. Init keeps only the addresses of the turn and
 * game-over records, so they must outlive the component, and subscribes to the bus. From then on
 * Start, a model change or the ShowGameOver signal leads to UpdateTurn, which reads both records
 * afresh and starts a tween to the matching size.
 */
#include "view/UIInGamePlayerTurn.h"

#include "core/Signals.h"
#include "engine/anim/ScaleTween.h"

namespace quadlo::view {

using core::ModelChange;
using match::model::PlayerSide;

bool UIInGamePlayerTurn::HasTurn(PlayerSide side, const match::model::GameTurn& turn)
{
    return side == PlayerSide::Local ? turn.IsLocalPlayerTurn : !turn.IsLocalPlayerTurn;
}

void UIInGamePlayerTurn::Init(core::SignalBus& bus, const match::model::GameTurn& turn,
                              const match::model::GameOver& gameOver)
{
    _bus = &bus;
    _turn = &turn;
    _gameOver = &gameOver;
    _bus->Subscribe<ModelChange>(this, &UIInGamePlayerTurn::OnModelChange);
    _bus->Subscribe<core::UIControlEvent>(this, &UIInGamePlayerTurn::OnControlEvent);
}

void UIInGamePlayerTurn::Start()
{
    UpdateTurn();
}

void UIInGamePlayerTurn::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIInGamePlayerTurn::OnModelChange(const ModelChange& change)
{
    if (change.kind == ModelChange::Kind::ServerGameInfo || change.kind == ModelChange::Kind::GameTurn)
        UpdateTurn();
}

void UIInGamePlayerTurn::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOver)
        UpdateTurn();
}

void UIInGamePlayerTurn::UpdateTurn()
{
    // Without Init there are no records to read, and the badge keeps its scale.
    if (!_turn || !_gameOver)
        return;
    // Game over outranks the turn: with PlayerType Other and IsLocalPlayerTurn true the badge goes
    // to 0.5 by default, but to 1.0 once IsGameOver is set.
    const bool large = HasTurn(PlayerType, *_turn) || _gameOver->IsGameOver;
    engine::anim::TweenScale(GetNode(), large ? PlayerScaleAtTurn : PlayerScaleNotAtTurn, ScaleTweenDuration,
                             ScaleEasing);
}

} // namespace quadlo::view
