/*
 * Fires the animation signal on entry and sets the menu's flag on exit, since Menu follows
 * GameOver.
 */
#include "app/states/StateGameover.h"

#include "app/states/StateMenu.h"
#include "core/Signals.h"

namespace quadlo::app {

void StateGameover::Enter()
{
    _bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOverAnimation));
}

void StateGameover::Exit()
{
    _menu.SetOpenStageSelection(true);
}

} // namespace quadlo::app
