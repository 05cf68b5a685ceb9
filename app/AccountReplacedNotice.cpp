/*
 * On its first tick, takes the replaced-account answer from Login and, if positive, stores the
 * text before announcing the model change.
 */
#include "app/AccountReplacedNotice.h"

#include "backend/Login.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

namespace quadlo::app {

void AccountReplacedNotice::Tick(double)
{
    if (_asked)
        return;
    _asked = true;
    if (!_login.TakeReplacedAccount())
        return;
    _notifications.Add(Text);
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Notifications));
}

} // namespace quadlo::app
