#include "core/FrameTaskRunner.h"

#include <algorithm>
#include <utility>

namespace quadlo::core {

FrameTaskRunner::~FrameTaskRunner()
{
    StopAll();
}

void FrameTaskRunner::StopAll()
{
    for (auto handle : std::exchange(_started, {}))
        _scheduler.Stop(handle);
}

void FrameTaskRunner::SafeStop(engine::TaskHandle& handle)
{
    _scheduler.StopAndClear(handle);
}

engine::TaskHandle FrameTaskRunner::Keep(engine::TaskHandle handle)
{
    // Forget finished tasks so that a long run does not collect handles.
    std::erase_if(_started, [this](engine::TaskHandle h) { return !_scheduler.IsRunning(h); });
    if (_scheduler.IsRunning(handle))
        _started.push_back(handle);
    return handle;
}

} // namespace quadlo::core
