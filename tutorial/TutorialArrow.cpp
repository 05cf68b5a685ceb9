/*
 * Shows or hides its node by comparing the shared tutorial step with a range. Init subscribes to
 * model changes, and the subscription lasts until OnDestroy, so a hidden arrow still hears later
 * steps and can show itself again.
 */
#include "tutorial/TutorialArrow.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

void TutorialArrow::Init(core::SignalBus& bus, const model::Tutorial& tutorial)
{
    _bus = &bus;
    _tutorial = &tutorial;
    _bus->Subscribe<core::ModelChange>(this, &TutorialArrow::OnModelChange);
    Refresh();
}

void TutorialArrow::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void TutorialArrow::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::Tutorial)
        Refresh();
}

void TutorialArrow::Refresh()
{
    const int step = _tutorial->CurrentStep;
    // Both ends count: with 1 and 2 the node shows at steps 1 and 2 and hides at 3.
    GetNode().SetActive(StepMin <= step && step <= StepMax);
}

} // namespace quadlo::tutorial
