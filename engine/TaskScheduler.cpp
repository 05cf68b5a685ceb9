/*
 * Keeps a record for each started coroutine and runs it until it ends, fails or is stopped.
 * StartKept runs a new task up to its first wait, which the awaiter stores through Arm; later
 * Ticks check that wait and continue the task through Run. Finish destroys the coroutine frames at
 * once but only marks the record, since calls further out may still refer to it. The Depth guard
 * erases marked records when the outermost call leaves.
 */
#include "engine/TaskScheduler.h"

#include "engine/Time.h"

#include <stdexcept>

namespace quadlo::engine {
namespace {

// Counts nested scheduler calls; the outermost one removes the finished records on exit,
// also when an error leaves through it.
class Depth {
public:
    Depth(int& depth, std::function<void()> cleanup) : _depth(depth), _cleanup(std::move(cleanup)) { ++_depth; }
    ~Depth()
    {
        if (--_depth == 0)
            _cleanup();
    }

private:
    int& _depth;
    std::function<void()> _cleanup;
};

} // namespace

TaskScheduler::TaskScheduler(const Time& time) : _time(time)
{}

TaskScheduler::~TaskScheduler()
{
    ++_depth; // tasks ending now may still call Stop or IsRunning; nothing is removed meanwhile
    // The size is read anew on each round, since a destructor run by Finish may start another
    // task, which must be ended too.
    for (std::size_t i = 0; i < _records.size(); ++i)
        if (!_records[i]->finished)
            Finish(*_records[i]);
    _records.clear();
}

TaskHandle TaskScheduler::Start(Task task, std::string name)
{
    return StartKept(std::move(task), std::move(name), nullptr);
}

TaskHandle TaskScheduler::StartKept(Task task, std::string name, std::shared_ptr<void> keep)
{
    if (!task._handle)
        throw std::invalid_argument("TaskScheduler::Start: empty task '" + name + "'");
    auto owned = std::make_unique<Record>();
    Record& record = *owned;
    record.id = _nextId++;
    record.name = std::move(name);
    record.task = std::move(task);
    record.keep = std::move(keep);
    record.root.scheduler = this;
    record.root.current = record.task._handle;
    // The record lives on the heap behind a unique_ptr, so this address stays good when _records
    // grows.
    record.task._handle.promise().root = &record.root;
    _records.push_back(std::move(owned));

    const TaskHandle handle(record.id);
    Depth depth(_depth, [this] { Cleanup(); });
    Run(record, true);
    return handle;
}

void TaskScheduler::Arm(detail::TaskRoot& root, detail::Wait wait)
{
    // With the tick stored here, WaitFrames(2) armed during tick 5 is due at tick 7, when 7 - 5
    // reaches 2.
    wait.sinceTick = _tick;
    if (wait.kind == detail::WaitKind::Seconds)
        wait.since = _time.Now();
    else if (wait.kind == detail::WaitKind::RealSeconds)
        wait.since = _time.RealTimeSinceStart();
    root.wait = std::move(wait);
}

bool TaskScheduler::IsDue(Record& record)
{
    const detail::Wait& wait = record.root.wait;
    switch (wait.kind) {
    case detail::WaitKind::None: return true;
    case detail::WaitKind::Seconds: return _time.Now() - wait.since >= wait.seconds;
    case detail::WaitKind::RealSeconds: return _time.RealTimeSinceStart() - wait.since >= wait.seconds;
    case detail::WaitKind::Frames: return _tick - wait.sinceTick >= static_cast<std::uint64_t>(wait.frames);
    case detail::WaitKind::Until: return false; // asked in Run, where its errors are handled
    }
    return true;
}

void TaskScheduler::Run(Record& record, bool resume)
{
    std::exception_ptr error;
    // While busy is set, Tick passes the record over and Stop only leaves a request, so a running
    // frame is neither resumed again nor destroyed.
    record.busy = true;
    if (!resume) {
        try {
            resume = record.root.wait.until();
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (resume && !error) {
        // Cleared before resuming, because the resumed code may arm its next wait, which must not
        // be wiped afterwards.
        record.root.wait = {};
        record.root.current.resume(); // a coroutine's exceptions end up in its promise
        if (record.root.done)
            error = record.root.error;
    }
    record.busy = false;
    if (record.root.done || record.stopRequested || error)
        Finish(record);
    // Reported after Finish, so a handler that calls back in, or a rethrow that leaves the
    // scheduler, finds the task already ended. The name is still readable, since the caller's
    // Depth guard keeps the record.
    if (error) {
        if (!_errorHandler)
            std::rethrow_exception(error);
        _errorHandler(record.name, error);
    }
}

void TaskScheduler::Finish(Record& record)
{
    // Marked first, so a destructor that calls Stop or IsRunning for this task finds it no longer
    // live and does not finish it twice.
    record.finished = true;
    // Destroying the frames runs the task's destructors, which may call back into us.
    Task task = std::move(record.task);
    // Released after the frames: a coroutine made from a lambda reaches its captures through the
    // kept callable, and its locals may use them while being destroyed.
    std::shared_ptr<void> keep = std::move(record.keep);
    task = Task();
    keep.reset();
}

void TaskScheduler::Cleanup()
{
    std::erase_if(_records, [](const auto& record) { return record->finished; });
}

void TaskScheduler::Tick()
{
    ++_tick;
    Depth depth(_depth, [this] { Cleanup(); });
    // Fixed before the loop, so tasks appended during this tick are left for the next. Nothing is
    // erased while the guard is held, so the indices stay valid.
    const std::size_t count = _records.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& record = *_records[i];
        if (record.finished || record.busy)
            continue;
        if (record.root.wait.kind == detail::WaitKind::Until)
            Run(record, false);
        else if (IsDue(record))
            Run(record, true);
    }
}

TaskScheduler::Record* TaskScheduler::FindLive(TaskHandle handle) const
{
    if (!handle)
        return nullptr;
    for (const auto& record : _records)
        if (record->id == handle._id)
            return record->finished || record->stopRequested ? nullptr : record.get();
    return nullptr;
}

bool TaskScheduler::Stop(TaskHandle handle)
{
    Record* record = FindLive(handle);
    if (!record)
        return false;
    // The task's own code is further up the call stack. Run finishes the record once that code
    // gives control back, and until then IsRunning already answers false.
    if (record->busy) {
        record->stopRequested = true;
        return true;
    }
    Depth depth(_depth, [this] { Cleanup(); });
    Finish(*record);
    return true;
}

void TaskScheduler::StopAndClear(TaskHandle& handle)
{
    Stop(handle);
    handle = TaskHandle();
}

void TaskScheduler::StopAll()
{
    Depth depth(_depth, [this] { Cleanup(); });
    // Unlike Tick, this reads the size each round, so tasks started by destructors during the loop
    // are stopped as well.
    for (std::size_t i = 0; i < _records.size(); ++i) {
        Record& record = *_records[i];
        if (record.finished)
            continue;
        if (record.busy)
            record.stopRequested = true;
        else
            Finish(record);
    }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const
{
    return FindLive(handle) != nullptr;
}

std::size_t TaskScheduler::RunningCount() const
{
    std::size_t count = 0;
    for (const auto& record : _records)
        count += record->finished || record->stopRequested ? 0 : 1;
    return count;
}

} // namespace quadlo::engine
