/*
 * Opens the game-over screen and leads out of the match. Init hides the node and gives the pot its
 * value from the matchmaking result; the ShowGameOverAnimation event shows the node and plays the
 * clip chosen by the outcome. OnClickQuit then hands over to the game state. Init must come first,
 * as the event handler and the quit button use what it stores.
 */
#include "view/UIGameOverScreen.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "match/GameState.h"
#include "match/Models.h"
#include "ui/UITextIntScaler.h"
#include "view/UIInGameScreen.h"

namespace quadlo::view {

using Outcome = match::model::GameOver::LocalPlayerInfo;

void UIGameOverScreen::Init(core::SignalBus& bus, const match::model::GameOver& gameOver, match::GameState& gameState,
                            const match::model::MatchMakingResult& result)
{
    _bus = &bus;
    _gameOver = &gameOver;
    _gameState = &gameState;
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIGameOverScreen::OnControlEvent);
    if (Pot)
        Pot->SetFromValue(UIInGameScreen::PotOf(result));
}

void UIGameOverScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIGameOverScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::ShowGameOverAnimation)
        return;
    // The node is shown even if no Animation is set; only the clip is then left out.
    GetNode().SetActive(true);
    if (!Animation)
        return;
    switch (_gameOver->LocalPlayer) {
    case Outcome::Win: Animation->SetDefaultClip(ClipWin); break;
    case Outcome::Loose: Animation->SetDefaultClip(ClipLose); break;
    case Outcome::Draw: Animation->SetDefaultClip(ClipDraw); break;
    case Outcome::None: break; // the animation's own clip
    }
    Animation->Play();
}

void UIGameOverScreen::OnClickQuit()
{
    // A player who lost is not asked for a rating; otherwise the request goes out before the match
    // is left.
    if (!_gameOver->LocalPlayerLost())
        _bus->Fire(core::StoreRatingRequest{});
    _gameState->LeaveAndNextState();
}

} // namespace quadlo::view
