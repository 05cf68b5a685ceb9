#pragma once

#include "core/Lifecycle.h"
#include "core/Signals.h"
#include "match/Models.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quadlo::match {

class GameOverController;
class IBoardView;
class ILogic;
class IRestriction;
class RandomController;

// Drops the local player's cube, replays the moves the server reports, and rebuilds the board
// when the local moves and the server's disagree. The board always follows the server's move
// list, compared move by move with the local one, not with the previous record. A server move
// that cannot land (a mismatched field or a faulty record) is logged, and the board shows the
// server's moves before it, replayed afresh.
// Match scene; main thread only.
class DropController : public core::IInitializable {
public:
    struct Models {
        model::Moves& moves;
        model::Selection& selection;
        const model::GameTurn& gameTurn;
        const model::ServerGameInfo& serverGame;
    };

    DropController(core::SignalBus& bus, Models models, ILogic& logic, IRestriction& restriction, IBoardView& board,
                   GameOverController& gameOver, RandomController& random);
    ~DropController() override;
    DropController(const DropController&) = delete;
    DropController& operator=(const DropController&) = delete;

    // Match scene start: seeds the match's random sequence and applies the record if any.
    void Initialize() override;

    // Applies the current ServerGameInfo record: one new move that continues the local moves
    // is animated, anything else rebuilds the board and replays the server's moves.
    void ServerGameUpdated();
    // Rebuilds the board from the current record even when it looks unchanged: after the
    // server refused a local move, whose cube (and any outcome it made) must go.
    void RebuildFromServer();

    // The seed of a match's random sequence: the low 32 bits of the start in milliseconds.
    static int SeedOf(std::int64_t startTimeNanoseconds);

private:
    void OnGameInput(const core::GameInput& input);
    void OnModelChange(const core::ModelChange& change);
    void Rebuild();
    // Replays the server's moves that follow the local ones. Stops at the first that cannot
    // land (a full or missing column) and returns its index; the moves before it stay.
    std::optional<std::size_t> CatchUp(bool animateLast);
    void LogUnlandable(std::size_t index) const;

    core::SignalBus& _bus;
    Models _m;
    ILogic& _logic;
    IRestriction& _restriction;
    IBoardView& _board;
    GameOverController& _gameOver;
    RandomController& _random;
};

} // namespace quadlo::match
