#include "core/PromiseUpdater.h"

#include <utility>

namespace quadlo::core {
namespace {

// Frame times summed in floating point may land a hair short of an exact total (0.1 * 3).
constexpr double Tolerance = 1e-9;

} // namespace

Promise<void> PromiseUpdater::WaitFor(double seconds)
{
    Promise<void> promise;
    _waits.push_back(Wait{seconds, 0.0, promise});
    return promise;
}

void PromiseUpdater::Tick(double deltaSeconds)
{
    std::vector<Wait> due;
    std::vector<Wait> waiting;
    for (Wait& wait : _waits) {
        wait.elapsed += deltaSeconds;
        (wait.elapsed + Tolerance >= wait.seconds ? due : waiting).push_back(std::move(wait));
    }
    _waits = std::move(waiting);
    for (Wait& wait : due)
        wait.promise.Resolve();
}

} // namespace quadlo::core
