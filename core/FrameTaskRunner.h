#pragma once

#include "engine/Task.h"
#include "engine/TaskScheduler.h"

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quadlo::core {

// Runs frame-driven tasks for services that are not view objects, on the engine's scheduler.
// The tasks belong to the runner's container: those still running when the runner goes
// (a full restart) are stopped, so no task outlives the services it captured.
// Main thread only.
class FrameTaskRunner {
public:
    explicit FrameTaskRunner(engine::TaskScheduler& scheduler) : _scheduler(scheduler) {}
    FrameTaskRunner(const FrameTaskRunner&) = delete;
    FrameTaskRunner& operator=(const FrameTaskRunner&) = delete;
    ~FrameTaskRunner();

    // Runs the task at once up to its first wait. `makeTask` is kept alive until the task ends,
    // so a lambda coroutine may use its captures.
    template <class F>
    requires std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, engine::Task> engine::TaskHandle
    Start(F&& makeTask, std::string name = "task")
    {
        return Keep(_scheduler.Start(std::forward<F>(makeTask), std::move(name)));
    }
    engine::TaskHandle Start(engine::Task task, std::string name = "task")
    {
        return Keep(_scheduler.Start(std::move(task), std::move(name)));
    }

    // Stops the task if it still runs and clears the caller's handle; a cleared or finished
    // handle is fine.
    void SafeStop(engine::TaskHandle& handle);
    bool IsRunning(engine::TaskHandle handle) const { return _scheduler.IsRunning(handle); }
    // Stops every task started here (tasks started elsewhere on the scheduler go on).
    void StopAll();

private:
    engine::TaskHandle Keep(engine::TaskHandle handle);

    engine::TaskScheduler& _scheduler;
    std::vector<engine::TaskHandle> _started;
};

} // namespace quadlo::core
