#pragma once

#include "backend/Lifetime.h"
#include "core/Lifecycle.h"
#include "protocol/Account.h"

#include <vector>

namespace quadlo::engine {
class Time;
}

namespace quadlo::backend {

class IBackendApi;
class Logging;

// Sends the recorded events to the server in batches, at most one batch in flight and the
// next one more than DispatchInterval frame-clock seconds after the previous ended. Before
// login only public events go; once logged in public and private events go together, public
// first. Only the events a batch carried leave the outboxes when it succeeds, so events
// recorded meanwhile go with the next batch and a failed batch is sent again.
// Application-wide; main thread only.
class LoggingDispatcher final : public core::ITickable {
public:
    static constexpr double DispatchInterval = 2;

    LoggingDispatcher(IBackendApi& api, Logging& logging, const engine::Time& time)
        : _api(api), _logging(logging), _time(time)
    {
        _buffer.reserve(5);
    }

    void Tick(double deltaSeconds) override;

    bool Sending() const { return _sending; }

private:
    void SendUserBatch(double now);
    void SendPublicBatch(double now);
    void Ended();

    IBackendApi& _api;
    Logging& _logging;
    const engine::Time& _time;
    double _lastDispatchTry = 0; // frame clock at the last send or its end
    bool _sending = false;
    std::vector<wire::LogMsg> _buffer; // reused for every batch
    Lifetime _lifetime;
};

} // namespace quadlo::backend
