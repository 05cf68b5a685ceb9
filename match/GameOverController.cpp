/*
 * Turns two sources of an ending, the rules on the local moves and the server's stored record,
 * into one shared GameOver model. Either path fills the model through SetOutcome before Announce
 * fires the signal, because listeners read the model at that moment. Reset empties the model but
 * leaves _announced standing, and RemoteUpdate uses that difference to notice a withdrawn outcome.
 */
#include "match/GameOverController.h"

#include "match/IBoardView.h"

namespace quadlo::match {

using Outcome = model::GameOver::LocalPlayerInfo;
using LocalPlayerInfo = model::ServerGameInfo::LocalPlayerInfo;

GameOverController::GameOverController(ILogic& logic, model::GameOver& gameOver, core::SignalBus& bus,
                                       IBoardView& board, const model::ServerGameInfo& serverGame)
    : _logic(logic), _gameOver(gameOver), _bus(bus), _board(board), _serverGame(serverGame)
{
    _bus.Subscribe<core::MoveAdded>(this, &GameOverController::OnMove);
}

GameOverController::~GameOverController()
{
    _bus.UnsubscribeAll(this);
}

void GameOverController::OnMove()
{
    if (_gameOver.IsGameOver)
        return;
    const GameOverInfo info = _logic.IsGameOver();
    if (!info.over)
        return;
    _gameOver.IsGameOver = true;
    SetOutcome(info);
    _board.ShowGameOverCombo(info.winner, info.combo);
    Announce();
}

void GameOverController::RemoteUpdate()
{
    OnMove();
    // True when an outcome already stood or the rules just found one; the server's record then
    // neither overwrites nor repeats it.
    if (_gameOver.IsGameOver)
        return;
    const wire::GameOverInfo& record = _serverGame.GameInfo.gameover;
    _gameOver.IsGameOver = record.over;
    if (record.over) {
        SetOutcome(record);
        Announce();
    } else if (_announced) {
        // The board was rebuilt without the outcome shown (a winning drop the server refused).
        _announced = false;
        // _announced is already cleared, so further records without an ending stay silent.
        _bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    }
}

void GameOverController::Announce()
{
    _announced = true;
    _bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
}

void GameOverController::Reset()
{
    // The whole outcome goes, not only the flag: a win the server refused must not linger.
    _gameOver = model::GameOver{};
}

void GameOverController::SetOutcome(const GameOverInfo& info)
{
    // Cleared first because local games and draws return early.
    _gameOver.OpponentGaveUp = false;
    if (!_serverGame.IsRemoteGame) {
        _gameOver.LocalPlayer = Outcome::Win;
        return;
    }
    if (info.draw) {
        _gameOver.LocalPlayer = Outcome::Draw;
        return;
    }
    switch (_serverGame.LocalPlayer) {
    case LocalPlayerInfo::None: _gameOver.LocalPlayer = Outcome::None; break;
    case LocalPlayerInfo::PlayerA: _gameOver.LocalPlayer = info.winner == 0 ? Outcome::Win : Outcome::Loose; break;
    case LocalPlayerInfo::PlayerB: _gameOver.LocalPlayer = info.winner == 1 ? Outcome::Win : Outcome::Loose; break;
    }
    // As PlayerB, winner 1 with length 0 gives Win and sets the flag; winner 0 gives Loose and
    // leaves it false.
    if (_gameOver.LocalPlayer == Outcome::Win && info.combo.length == 0)
        _gameOver.OpponentGaveUp = true;
}

} // namespace quadlo::match
