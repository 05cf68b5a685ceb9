/*
 * Links coroutines into chains and hands their waits to the scheduler. The coroutines of one
 * started task share a TaskRoot, whose current handle names the innermost one, the one to resume.
 * Awaiting a sub-task moves current down to the child, and the child's end moves it back to the
 * parent. The wait types do not resume anything themselves: they store a wait through Arm and
 * leave control to return to the scheduler.
 */
#include "engine/Task.h"

#include "engine/TaskScheduler.h"
#include "engine/Time.h"

#include <cmath>
#include <stdexcept>

namespace quadlo::engine {
namespace {

detail::Wait MakeWait(detail::WaitKind kind, double seconds, int frames, std::function<bool()> until)
{
    detail::Wait wait;
    wait.kind = kind;
    wait.seconds = seconds;
    wait.frames = frames;
    wait.until = std::move(until);
    return wait;
}

double CheckedSeconds(double seconds)
{
    // A NaN would never compare as elapsed: the task would hang without a word.
    if (std::isnan(seconds))
        throw std::invalid_argument("a task waits NaN seconds");
    return seconds;
}

} // namespace

std::coroutine_handle<>
Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept
{
    // Reached when the coroutine's body has ended. The frame stays suspended here, so its promise
    // can still be read until the owning Task destroys it. A sub-task passes control straight to
    // its parent; the outermost task marks the root done and returns to whoever resumed it.
    promise_type& promise = self.promise();
    if (promise.parent) {
        promise.root->current = promise.parent;
        return promise.parent;
    }
    promise.root->done = true;
    promise.root->error = promise.error;
    return std::noop_coroutine();
}

Task& Task::operator=(Task&& other) noexcept
{
    if (this != &other) {
        if (_handle)
            _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Task::~Task()
{
    if (_handle)
        _handle.destroy();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept
{
    // The child starts at once within the same resume, without waiting for a tick, because
    // returning its handle transfers control to it.
    promise_type& child = _handle.promise();
    child.root = parent.promise().root;
    child.parent = parent;
    child.root->current = _handle;
    return _handle;
}

void Task::await_resume()
{
    // An empty Task has no promise to read; awaiting it goes straight through.
    if (_handle && _handle.promise().error)
        std::rethrow_exception(_handle.promise().error);
}

WaitSeconds::WaitSeconds(double seconds) : _seconds(CheckedSeconds(seconds))
{}

WaitRealSeconds::WaitRealSeconds(double seconds) : _seconds(CheckedSeconds(seconds))
{}

void WaitSeconds::await_suspend(Task::Handle task) const
{
    detail::TaskRoot& root = *task.promise().root;
    root.scheduler->Arm(root, MakeWait(detail::WaitKind::Seconds, _seconds, 0, {}));
}

void WaitRealSeconds::await_suspend(Task::Handle task) const
{
    detail::TaskRoot& root = *task.promise().root;
    root.scheduler->Arm(root, MakeWait(detail::WaitKind::RealSeconds, _seconds, 0, {}));
}

void WaitFrames::await_suspend(Task::Handle task) const
{
    detail::TaskRoot& root = *task.promise().root;
    root.scheduler->Arm(root, MakeWait(detail::WaitKind::Frames, 0, _frames, {}));
}

void WaitUntil::await_suspend(Task::Handle task)
{
    detail::TaskRoot& root = *task.promise().root;
    // The predicate can be moved away because await_ready has already made this awaiter's only
    // call to it.
    root.scheduler->Arm(root, MakeWait(detail::WaitKind::Until, 0, 0, std::move(_predicate)));
}

} // namespace quadlo::engine
