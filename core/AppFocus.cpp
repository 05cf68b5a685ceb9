/*
 * Folds focus and pause into one flag and fires only when it flips, so losing focus and then being
 * paused sends a single signal.
 */
#include "core/AppFocus.h"

#include "core/Signals.h"

namespace quadlo::core::view {

void AppFocus::OnFocus(bool focus)
{
    if (!_bus || focus == _focus)
        return;
    _focus = focus;
    Update();
}

void AppFocus::OnPause(bool pause)
{
    if (!_bus || pause == _pause)
        return;
    _pause = pause;
    Update();
}

void AppFocus::Update()
{
    const bool anyPause = !_focus || _pause;
    if (anyPause == _anyPauseState)
        return;
    // Stored before firing, so a handler that calls back in compares against the new state.
    _anyPauseState = anyPause;
    _bus->Fire(core::AppFocus(!anyPause));
}

} // namespace quadlo::core::view
