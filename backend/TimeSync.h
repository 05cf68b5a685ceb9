#pragma once

#include "backend/Lifetime.h"
#include "core/Lifecycle.h"
#include "match/IServerClockOffset.h"

#include <cstdint>

namespace quadlo::match {
class WallClock;
}

namespace quadlo::backend {

class IBackendApi;
class Logging;

// Measures once per application start how far the server's clock is ahead of this device's
// wall clock, so that server time stamps can become local times. Application-wide; main thread.
class TimeSync final : public core::IInitializable, public match::IServerClockOffset {
public:
    TimeSync(IBackendApi& api, Logging& logging, const match::WallClock& clock)
        : _api(api), _logging(logging), _clock(clock)
    {}

    void Initialize() override { Measure(); }

    // Asks for the server time; the offset is taken at the middle of the exchange. A failure is
    // logged and leaves the offset as it was (0 before the first answer).
    void Measure();

    // Server clock minus device clock, in seconds.
    double OffsetToServer() const override { return _offsetToServer; }
    // A server-clock time (nanoseconds) in local wall-clock seconds.
    double ServerToLocal(std::int64_t serverTime) const;

private:
    IBackendApi& _api;
    Logging& _logging;
    const match::WallClock& _clock;
    double _offsetToServer = 0;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
