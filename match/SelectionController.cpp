/*
 * Turns camera positions and remote aims into a selected column and decides when a drop may
 * happen. Camera input passes through CameraMoved and Input, remote input through
 * UpdateFromRemote; both store the column in the selection model before they refresh it with
 * UpdateSelection. Moves, turn and stage changes and the game over event run the same refresh.
 * Each refresh cancels the pending drop permission and may start a new one, so the rest period
 * begins again.
 */
#include "match/SelectionController.h"

#include "core/FrameTaskRunner.h"
#include "engine/Time.h"
#include "match/ILogic.h"
#include "match/ISelectionMarkers.h"
#include "match/ITutorial.h"
#include "view/IHapticEffects.h"
#include "view/ISoundEffects.h"

#include <algorithm>
#include <cmath>

namespace quadlo::match {

using core::ModelChange;

SelectionController::SelectionController(core::SignalBus& bus, Models models, Feedback feedback, ILogic& logic,
                                         core::FrameTaskRunner& tasks, const engine::Time& time)
    : _bus(bus), _m(models), _f(feedback), _logic(logic), _tasks(tasks), _time(time)
{
    _bus.Subscribe<core::MoveAdded>(this, &SelectionController::UpdateSelection);
    _bus.Subscribe<ModelChange>(this, &SelectionController::OnModelChange);
    _bus.Subscribe<core::UIControlEvent>(this, &SelectionController::OnShowGameOver);
}

SelectionController::~SelectionController()
{
    // The pending task captures `this`, so it has to stop before the members go away.
    _tasks.SafeStop(_dropPermission);
    _bus.UnsubscribeAll(this);
}

void SelectionController::CameraMoved(float camPos, bool user)
{
    const auto& order = _m.stageInfo.SelectionOrder;
    if (!_m.gameTurn.IsLocalPlayerTurn || order.empty() || !std::isfinite(camPos))
        return;
    const int last = static_cast<int>(order.size()) - 1;
    // Halves go to the even neighbour, as the default rounding mode does.
    const int index = static_cast<int>(std::nearbyint(static_cast<double>(last) * camPos));
    // The order maps places along the sweep to columns. With seven entries, 0.5 gives index 3; the
    // clamp keeps a position slightly outside 0 to 1 on an end entry.
    Input(order[static_cast<std::size_t>(std::clamp(index, 0, last))], user);
}

void SelectionController::UpdateFromRemote(int col)
{
    if (col == _m.selection.CurrentColumn())
        return;
    _m.selection.SetCurrentColumn(col);
    UpdateSelection();
}

void SelectionController::Input(int column, bool user)
{
    // Camera movement within one column ends here, so it doesn't restart the rest period.
    if (column == _m.selection.CurrentColumn())
        return;
    // Wraps around the stage: with 7 columns, -1 becomes 6 and 7 becomes 0.
    if (column < 0)
        column = _m.stageInfo.Columns - 1;
    else if (column >= _m.stageInfo.Columns)
        column = 0;
    _m.selection.SetCurrentColumn(column);
    if (!_m.gameTurn.IsLocalPlayerTurn)
        return;
    if (user && !IsOverOrWarmUp()) {
        _f.haptics.Impact();
        _f.sounds.PlaySelectionChange();
    }
    UpdateSelection();
}

void SelectionController::UpdateSelection()
{
    // Stopped first, so that a task started for the previous column can't allow a drop in this
    // one.
    _tasks.SafeStop(_dropPermission);
    if (IsOverOrWarmUp()) {
        _m.selection.SetCanDrop(false);
        _f.markers.HideAll();
        return;
    }
    const int y = _logic.GetNextHeightInColumn(_m.selection.CurrentColumn());
    const bool allowed = y >= 0 && _m.gameTurn.IsLocalPlayerTurn;
    _m.selection.SetCanDrop(false);
    _f.tutorial.OnColumnChanged();
    _f.markers.UpdateColum(_m.stageInfo.Height);
    if (!allowed)
        return;
    _f.markers.UpdateWire(y);
    // The wait compares strictly: a refresh at 10.0 allows the drop at the first check after 10.3.
    const double due = _time.Now() + RestSeconds;
    _dropPermission = _tasks.Start(
        [this, due]() -> engine::Task {
            co_await engine::WaitUntil([this, due] { return _time.Now() > due; });
            // Cleared before the calls below, so that a refresh during them would not try to stop
            // the task it runs in.
            _dropPermission = {};
            _m.selection.SetCanDrop(true);
            _f.tutorial.OnColumnChanged();
        },
        "drop permission");
}

void SelectionController::OnModelChange(const ModelChange& change)
{
    switch (change.kind) {
    case ModelChange::Kind::GameTurn:
    case ModelChange::Kind::GameStageInfo: UpdateSelection(); break;
    case ModelChange::Kind::ServerGameInfo: CameraMoved(_m.cam.CurrentPos, false); break;
    default: break;
    }
}

void SelectionController::OnShowGameOver(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOver)
        UpdateSelection();
}

} // namespace quadlo::match
