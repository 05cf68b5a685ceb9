/*
 * Estimates the server clock's lead from one request timed on the local clock, then uses it to
 * convert server times. Until an answer arrives, conversion only changes the unit.
 */
#include "backend/TimeSync.h"

#include "backend/IBackendApi.h"
#include "backend/Logging.h"
#include "core/Log.h"
#include "match/WallClock.h"

namespace quadlo::backend {

void TimeSync::Measure()
{
    const double timeSent = _clock.Seconds();
    _api.GetTime().Done(
        _lifetime.Guard([this, timeSent](std::int64_t serverNanoseconds) {
            const double timeReceived = _clock.Seconds();
            const double serverTime = match::WallClock::SecondsFrom(serverNanoseconds);
            const double roundTrip = timeReceived - timeSent;
            // Assumes both directions take equally long. Sent at 100.0, received at 100.4, server
            // time 205.2: the midpoint is 100.2, so the offset is 105.0.
            _offsetToServer = serverTime - (roundTrip * 0.5 + timeSent);
            _logging.Log("time-sync", "rtt", roundTrip, "diff", _offsetToServer);
        }),
        [](const core::Error& error) { core::log::Error("time sync: server time request failed: " + error.message); });
}

double TimeSync::ServerToLocal(std::int64_t serverTime) const
{
    return match::WallClock::SecondsFrom(serverTime) - _offsetToServer;
}

} // namespace quadlo::backend
