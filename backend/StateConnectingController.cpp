/*
 * Runs from the first login to the first Profile event, then records the build number and moves
 * the state machine on unless a game is running.
 */
#include "backend/StateConnectingController.h"

#include "backend/Login.h"
#include "backend/Models.h"
#include "core/IStateMachine.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"

namespace quadlo::backend {

StateConnectingController::~StateConnectingController()
{
    _bus.UnsubscribeAll(this);
}

void StateConnectingController::Initialize()
{
    // Subscribed before the login starts, so that no event it fires is missed.
    _bus.Subscribe<core::ApiEvent>(this, &StateConnectingController::OnApiEvent);
    _login.FirstLogin();
}

void StateConnectingController::OnApiEvent(const core::ApiEvent& event)
{
    if (event.kind != core::ApiEventType::Profile)
        return;
    // One-shot: later Profile events must not call Next again.
    _bus.Unsubscribe<core::ApiEvent>(this, &StateConnectingController::OnApiEvent);
    _store.SetLastVersion(_buildNumber);
    if (!_profile.IsInGame)
        _stateMachine.Next();
}

} // namespace quadlo::backend
