/*
 * Shows the match result as one of four nodes and, after a countdown, fires LeaveGame. A
 * ShowGameOver event leads to ShowResult, while a ServerGameInfo change either hides a shown
 * result or tries to start the countdown, which Update ends. _shown tells the handlers whether a
 * result is up, _counting whether _startTime is valid, and Hide clears both for the next showing.
 * Init has to run first, since the handlers work on the models it stores.
 */
#include "view/UIGameOver.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "match/Models.h"
#include "view/ISoundEffects.h"

namespace quadlo::view {
namespace {

void Show(engine::Node* node, bool shown)
{
    if (node)
        node->SetActive(shown);
}

} // namespace

using Outcome = match::model::GameOver::LocalPlayerInfo;

void UIGameOver::Init(core::SignalBus& bus, const engine::Time& time, const match::model::GameOver& gameOver,
                      const match::model::ServerGameInfo& serverGame, ISoundEffects& sounds)
{
    _bus = &bus;
    _time = &time;
    _gameOver = &gameOver;
    _serverGame = &serverGame;
    _sounds = &sounds;
    _bus->Subscribe<core::UIControlEvent>(this, &UIGameOver::OnControlEvent);
    _bus->Subscribe<core::ModelChange>(this, &UIGameOver::OnModelChange);
    Hide();
}

void UIGameOver::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIGameOver::HideResults()
{
    Show(buttonWin, false);
    Show(buttonLoose, false);
    Show(buttonDraw, false);
}

void UIGameOver::Hide()
{
    _shown = false;
    _counting = false;
    GetNode().SetActive(false);
    HideResults();
}

void UIGameOver::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOver)
        ShowResult();
}

void UIGameOver::OnModelChange(const core::ModelChange& change)
{
    // With no result up there is nothing to take back and no countdown to start, so the server's
    // records are ignored until ShowResult has run.
    if (change.kind != core::ModelChange::Kind::ServerGameInfo || !_shown)
        return;
    if (!_gameOver->IsGameOver)
        Hide();
    else
        StartCountdownWhenSettled();
}

void UIGameOver::ShowResult()
{
    if (!_gameOver->IsGameOver) {
        Hide();
        return;
    }
    // A repeated ShowGameOver while the result is up still updates the nodes below, but does not
    // play the win sound again.
    if (!_shown) {
        _shown = true;
        GetNode().SetActive(true);
        if (_gameOver->LocalPlayer == Outcome::Win)
            _sounds->PlayWin();
    }
    switch (_gameOver->LocalPlayer) {
    case Outcome::Win:
        Show(buttonWin, !_gameOver->OpponentGaveUp);
        Show(ButtonPlayerLeft, _gameOver->OpponentGaveUp);
        Show(buttonLoose, false);
        Show(buttonDraw, false);
        break;
    case Outcome::Loose:
        Show(buttonWin, false);
        Show(ButtonPlayerLeft, false);
        Show(buttonLoose, true);
        Show(buttonDraw, false);
        break;
    case Outcome::Draw:
        Show(buttonWin, false);
        Show(ButtonPlayerLeft, false);
        Show(buttonLoose, false);
        Show(buttonDraw, true);
        break;
    case Outcome::None: break; // a spectator sees no result
    }
    StartCountdownWhenSettled();
}

void UIGameOver::StartCountdownWhenSettled()
{
    // A remote game waits here until the server's record is over as well; OnModelChange tries
    // again with each later record. Once counting, further records leave _startTime alone and so
    // cannot prolong the wait.
    if (_counting || (_serverGame->IsRemoteGame && !_serverGame->IsGameOver()))
        return;
    _counting = true;
    _startTime = _time->Now();
}

void UIGameOver::Update(const engine::Time& time)
{
    // With a Duration of 3 and a start at 10, a frame at 13 still waits and the first one after it
    // leaves. Hide clears _counting, so each countdown fires the command once.
    if (_counting && time.Now() - _startTime > Duration) {
        Hide();
        _bus->Fire(core::StateCommand(core::StateCmd::LeaveGame));
    }
}

} // namespace quadlo::view
