#pragma once

#include "core/Signals.h"
#include "match/ILogic.h"
#include "match/Models.h"

namespace quadlo::match {

class IBoardView;

// Decides when the match is over and what that means for the device's player: from the rules
// on the local moves after every move, and from the server's record (a give-up or a time-out,
// which has no line). Announces the end once with UIControlEvent ShowGameOver, and once more
// when a rebuild from the server took the outcome back (IsGameOver is then false): the views
// read the GameOver model on that signal, so the result goes and the match controls return.
// Match scene; main thread only.
class GameOverController {
public:
    GameOverController(ILogic& logic, model::GameOver& gameOver, core::SignalBus& bus, IBoardView& board,
                       const model::ServerGameInfo& serverGame);
    ~GameOverController();
    GameOverController(const GameOverController&) = delete;
    GameOverController& operator=(const GameOverController&) = delete;

    // Runs on every MoveAdded: the rules on the current moves.
    void OnMove();
    // After a server record was applied to the board: the rules first, then the record.
    void RemoteUpdate();
    // The board is being rebuilt from the server: no outcome any more until it is found again.
    void Reset();

private:
    void SetOutcome(const GameOverInfo& info);
    void Announce();

    ILogic& _logic;
    model::GameOver& _gameOver;
    core::SignalBus& _bus;
    IBoardView& _board;
    const model::ServerGameInfo& _serverGame;
    bool _announced = false; // the views were told of an outcome that still stands
};

} // namespace quadlo::match
