#pragma once

#include "core/Lifecycle.h"
#include "core/Promise.h"

#include <vector>

namespace quadlo::core {

// The application's promise timer: delays measured in frame time.
class IPromiseTimer {
public:
    virtual ~IPromiseTimer() = default;

    // Resolves at the first timer update at which the time elapsed since this call is at least
    // `seconds`; never inside the call, so WaitFor(0) resolves at the next update.
    virtual Promise<void> WaitFor(double seconds) = 0;
};

// Advanced once per frame by Tick with the frame's elapsed time. Waits that end in the same
// update resolve in the order they were made; a wait made while resolving counts from the
// next update on. Main thread only.
class PromiseUpdater final : public IPromiseTimer, public ITickable {
public:
    Promise<void> WaitFor(double seconds) override;
    void Tick(double deltaSeconds) override;

    std::size_t PendingCount() const { return _waits.size(); }

private:
    struct Wait {
        double seconds;
        double elapsed;
        Promise<void> promise;
    };

    std::vector<Wait> _waits;
};

} // namespace quadlo::core
