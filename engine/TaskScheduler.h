#pragma once

#include "engine/Task.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace quadlo::engine {

class Time;

// Identifies a started task; a default handle names no task.
class TaskHandle {
public:
    TaskHandle() = default;
    bool IsValid() const { return _id != 0; }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const TaskHandle&) const = default;

private:
    friend class TaskScheduler;
    explicit TaskHandle(std::uint64_t id) : _id(id) {}
    std::uint64_t _id = 0;
};

// Runs tasks, driven once per frame by Tick. Start runs a task at once up to its first wait;
// each Tick resumes the tasks whose wait is over, in the order they were started. A task
// started or re-armed during a Tick is looked at again from the next Tick on.
//
// A task that throws ends; the error goes to the error handler with the task's name, or,
// without one, is rethrown from the Start or Tick that ran the task (after the scheduler
// has put itself in order). Main thread only; Start, Stop and IsRunning may be called from
// inside tasks, also for the calling task itself.
class TaskScheduler {
public:
    using ErrorHandler = std::function<void(const std::string& taskName, std::exception_ptr error)>;

    explicit TaskScheduler(const Time& time);
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    // Destroys the tasks that are still running (their locals are destroyed; nothing resumes).
    ~TaskScheduler();

    TaskHandle Start(Task task, std::string name = "task");
    // Starts the task that `makeTask()` returns and keeps the callable (with its captures)
    // alive until the task ends.
    template <class F>
    requires std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, Task>
        TaskHandle Start(F&& makeTask, std::string name = "task")
    {
        auto keep = std::make_shared<std::decay_t<F>>(std::forward<F>(makeTask));
        Task task = (*keep)();
        return StartKept(std::move(task), std::move(name), std::move(keep));
    }

    // Stops the task if it is still running; true if it was. Safe for finished or default
    // handles. A task that stops itself ends at its next wait.
    bool Stop(TaskHandle handle);
    // Stops the task and clears the caller's handle.
    void StopAndClear(TaskHandle& handle);
    void StopAll();
    bool IsRunning(TaskHandle handle) const;
    std::size_t RunningCount() const;

    void Tick();
    void SetErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    const Time& GetTime() const { return _time; }

private:
    friend class WaitSeconds;
    friend class WaitRealSeconds;
    friend class WaitFrames;
    friend class WaitUntil;

    struct Record {
        std::uint64_t id = 0;
        std::string name;
        Task task;
        std::shared_ptr<void> keep;
        detail::TaskRoot root;
        bool finished = false; // done, failed or stopped; removed at the next cleanup
        bool busy = false; // its code runs right now
        bool stopRequested = false;
    };

    TaskHandle StartKept(Task task, std::string name, std::shared_ptr<void> keep);
    void Arm(detail::TaskRoot& root, detail::Wait wait);
    bool IsDue(Record& record);
    // Runs the record's code (resume or predicate) and settles what came of it.
    void Run(Record& record, bool resume);
    void Finish(Record& record);
    void Cleanup();
    Record* FindLive(TaskHandle handle) const;

    const Time& _time;
    std::vector<std::unique_ptr<Record>> _records;
    std::uint64_t _nextId = 1;
    std::uint64_t _tick = 0;
    int _depth = 0; // nested Start/Tick calls in progress
    ErrorHandler _errorHandler;
};

} // namespace quadlo::engine
