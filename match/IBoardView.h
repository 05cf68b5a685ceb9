#pragma once

#include "core/Signals.h"
#include "protocol/Game.h"

namespace quadlo::match {

// The cubes on the field as the match controllers drive them. The field view (FieldCubes)
// implements it; the controllers never draw anything themselves. Main thread only.
class IBoardView {
public:
    virtual ~IBoardView() = default;

    // Shows a cube of move.move.player at (move.move.column, move.y); with the drop sound and
    // haptic when `animate`.
    virtual void AddMove(const core::MoveAdded& move, bool animate) = 0;
    // Removes every cube.
    virtual void Clear() = 0;
    // Lights the combo.length cubes of player `playerIdx` from combo.origin in combo.direction
    // (x wrapping around a ring); a combo of length 0 lights nothing.
    virtual void ShowGameOverCombo(int playerIdx, const wire::Combo& combo) = 0;
};

} // namespace quadlo::match
