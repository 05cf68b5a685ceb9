/*
 * Waits for one Profile event and, if the profile then shows a game in progress, fires the command
 * that starts matchmaking.
 */
#include "match/JumpToRunningGameController.h"

#include "backend/Models.h"
#include "core/Signals.h"

namespace quadlo::match {

JumpToRunningGameController::JumpToRunningGameController(core::SignalBus& bus, const backend::model::Profile& profile)
    : _bus(bus), _profile(profile)
{}

JumpToRunningGameController::~JumpToRunningGameController()
{
    _bus.Unsubscribe<core::ApiEvent>(this, &JumpToRunningGameController::OnApiEvent);
}

void JumpToRunningGameController::Initialize()
{
    _bus.Subscribe<core::ApiEvent>(this, &JumpToRunningGameController::OnApiEvent);
}

void JumpToRunningGameController::OnApiEvent(const core::ApiEvent& event)
{
    if (event.kind != core::ApiEventType::Profile)
        return;
    // Unsubscribing comes before the check, so a profile without a game also uses up the single
    // chance and later updates cannot start matchmaking.
    _bus.Unsubscribe<core::ApiEvent>(this, &JumpToRunningGameController::OnApiEvent);
    // The state machine refuses the command outside Connecting and Menu.
    if (_profile.IsInGame)
        _bus.Fire(core::StateCommand(core::StateCmd::StartMatchmaking));
}

} // namespace quadlo::match
