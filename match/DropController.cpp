/*
 * Keeps the local move list and the board in step with the server's record. A drop input is
 * checked, added to the moves, shown on the board and then fired as MoveAdded. Server records go
 * through ServerGameUpdated, which appends or rebuilds where the lists differ and then lets the
 * game-over controller react. Rebuild empties the shared match state and reseeds the random
 * sequence, and CatchUp refills it from the record, so the two run in that order.
 */
#include "match/DropController.h"

#include "core/Log.h"
#include "match/GameOverController.h"
#include "match/IBoardView.h"
#include "match/ILogic.h"
#include "match/IRestriction.h"
#include "match/RandomController.h"

#include <cstddef>
#include <string>

namespace quadlo::match {

using core::ModelChange;

DropController::DropController(core::SignalBus& bus, Models models, ILogic& logic, IRestriction& restriction,
                               IBoardView& board, GameOverController& gameOver, RandomController& random)
    : _bus(bus), _m(models), _logic(logic), _restriction(restriction), _board(board), _gameOver(gameOver),
      _random(random)
{
    _bus.Subscribe<core::GameInput>(this, &DropController::OnGameInput);
    _bus.Subscribe<ModelChange>(this, &DropController::OnModelChange);
}

DropController::~DropController()
{
    _bus.UnsubscribeAll(this);
}

// Whole milliseconds are kept modulo 2^32: a start of 4,294,967,301 ms gives seed 5.
int DropController::SeedOf(std::int64_t startTimeNanoseconds)
{
    return static_cast<int>(static_cast<std::uint32_t>(startTimeNanoseconds / 1'000'000));
}

void DropController::Initialize()
{
    // Seeded here because a first record with no move or just one is applied without Rebuild, the
    // other place that seeds.
    _random.Init(SeedOf(_m.serverGame.GameInfo.startTime));
    ServerGameUpdated();
}

void DropController::OnGameInput(const core::GameInput& input)
{
    if (input.kind != core::InputType::Drop)
        return;
    const int column = _m.selection.CurrentColumn();
    // Asked before the turn check, so a restricted column fires the trigger even when it is not
    // the local player's turn.
    if (!_restriction.CanDropInColumn(column)) {
        _bus.Fire(core::RestrictionTrigger{});
        return;
    }
    if (!_m.gameTurn.IsLocalPlayerTurn || _m.gameTurn.WarmUp || !_m.selection.CanDrop())
        return;
    const int y = _logic.GetNextHeightInColumn(column);
    if (y < 0)
        return;
    const core::MoveAdded added{false, {_m.gameTurn.CurrentPlayer(), column}, y};
    _m.moves.Add(added.move.player, added.move.column);
    _board.AddMove(added, true);
    _bus.Fire(added);
}

void DropController::OnModelChange(const ModelChange& change)
{
    if (change.kind == ModelChange::Kind::ServerGameInfo)
        ServerGameUpdated();
}

void DropController::ServerGameUpdated()
{
    const wire::GameInfo& record = _m.serverGame.GameInfo;
    // No game record yet (the scene just started, or a match without server).
    if (record.gameid.empty())
        return;
    const std::vector<core::Move> local = _m.moves.CurrentMoves();
    const auto& server = record.moves;
    // A shorter server list counts as unequal from the start, which also keeps the loop from
    // indexing past its end.
    bool equal = server.size() >= local.size();
    for (std::size_t i = 0; equal && i < local.size(); ++i)
        equal = server[i].c == local[i].column && server[i].p == local[i].player;
    if (server.size() > local.size() || !equal) {
        // With two matching local moves, a server list of three appends one animated cube, a list
        // of four rebuilds, and a list of two changes nothing.
        const bool oneMissing = server.size() == local.size() + 1;
        const bool rebuilt = !equal || !oneMissing;
        if (rebuilt)
            Rebuild();
        if (const auto unlandable = CatchUp(oneMissing)) {
            LogUnlandable(*unlandable);
            // The board may have been built on other grounds than the record: start it afresh.
            if (!rebuilt) {
                Rebuild();
                // The result is dropped because the failure has already been logged above.
                CatchUp(false);
            }
        }
    }
    _gameOver.RemoteUpdate();
}

void DropController::RebuildFromServer()
{
    if (_m.serverGame.GameInfo.gameid.empty())
        return;
    Rebuild();
    if (const auto unlandable = CatchUp(false))
        LogUnlandable(*unlandable);
    _gameOver.RemoteUpdate();
}

void DropController::Rebuild()
{
    _random.Init(SeedOf(_m.serverGame.GameInfo.startTime));
    _m.moves.Clear();
    _board.Clear();
    _m.selection.Reset();
    _gameOver.Reset();
}

std::optional<std::size_t> DropController::CatchUp(bool animateLast)
{
    // A copy: the cubes' receivers may act on the record while the moves are replayed.
    const std::vector<wire::GameMove> server = _m.serverGame.GameInfo.moves;
    // Starts after the local moves, so these must already match the start of the server's list;
    // after Rebuild there are none and the replay covers the whole list.
    for (std::size_t i = _m.moves.CurrentMoves().size(); i < server.size(); ++i) {
        const int y = _logic.GetNextHeightInColumn(server[i].c);
        if (y < 0)
            return i;
        const core::MoveAdded added{true, {server[i].p, server[i].c}, y};
        _m.moves.Add(added.move.player, added.move.column);
        _board.AddMove(added, animateLast && i + 1 == server.size());
        _bus.Fire(added);
    }
    return std::nullopt;
}

void DropController::LogUnlandable(std::size_t index) const
{
    const wire::GameInfo& record = _m.serverGame.GameInfo;
    const wire::GameMove& move = record.moves[index];
    // The index counts from 0, the logged move number from 1.
    core::log::Error("DropController: move " + std::to_string(index + 1) + " of " +
                     std::to_string(record.moves.size()) + " in game " + record.gameid + " (player " +
                     std::to_string(move.p) + ", column " + std::to_string(move.c) +
                     ") cannot land on this field; the board stops before it");
}

} // namespace quadlo::match
