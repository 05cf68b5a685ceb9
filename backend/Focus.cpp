/*
 * Turns each AppFocus signal into one Focus request. The subscription lasts from construction to
 * destruction, so the bus must outlive this object.
 */
#include "backend/Focus.h"

#include "backend/IBackendApi.h"
#include "core/LocalStoreController.h"
#include "core/Signals.h"

namespace quadlo::backend {

Focus::Focus(core::SignalBus& signalBus, IBackendApi& api) : _signalBus(signalBus), _api(api)
{
    _signalBus.Subscribe<core::AppFocus>(this, &Focus::OnAppFocus);
}

Focus::~Focus()
{
    _signalBus.Unsubscribe<core::AppFocus>(this, &Focus::OnAppFocus);
}

// The answer callbacks capture nothing, so they need no Lifetime guard.
void Focus::OnAppFocus(const core::AppFocus& focus)
{
    // The answer does not matter: the next change reports again.
    _api.Focus(core::LocalStoreController::UniqueUserId(), focus.focus ? 1 : 0).Done([] {}, [](const core::Error&) {});
}

} // namespace quadlo::backend
