#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace quadlo::engine {

class TaskScheduler;

namespace detail {

enum class WaitKind { None, Seconds, RealSeconds, Frames, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    double since = 0; // clock value when the wait began
    double seconds = 0;
    std::uint64_t sinceTick = 0;
    int frames = 0;
    std::function<bool()> until;
};

// Shared by the chain of coroutines of one started task (the task and the sub-tasks it awaits).
struct TaskRoot {
    TaskScheduler* scheduler = nullptr;
    std::coroutine_handle<> current; // the innermost coroutine, resumed when the wait is over
    Wait wait;
    bool done = false;
    std::exception_ptr error;
};

} // namespace detail

// A frame-driven task: a coroutine whose steps are separated by waits.
//
//   Task Blink(Node& node) {
//       for (;;) { node.SetActive(!node.ActiveSelf()); co_await WaitSeconds(0.5); }
//   }
//   TaskHandle h = scheduler.Start(Blink(node));
//
// A Task does nothing until it is started by a TaskScheduler or awaited by a running task
// (`co_await Other();` runs Other to its end and rethrows what it threw). Lambdas with
// captures must be passed to TaskScheduler::Start as callables so their captures live as
// long as the task.
class [[nodiscard]] Task {
public:
    struct promise_type {
        detail::TaskRoot* root = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a sub-task from a running task.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    friend class TaskScheduler;
    explicit Task(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// Waits on the frame clock (scaled): resumes at the first scheduler tick after the await at
// which at least `seconds` have passed; 0 or less resumes at the next tick. A NaN fails the task.
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}

private:
    double _seconds;
};

// Like WaitSeconds on real (unscaled) time: goes on while the time scale is 0.
class WaitRealSeconds {
public:
    explicit WaitRealSeconds(double seconds);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}

private:
    double _seconds;
};

// Resumes at the n-th scheduler tick after the await; n <= 0 does not wait.
class WaitFrames {
public:
    explicit WaitFrames(int frames) : _frames(frames) {}
    bool await_ready() const noexcept { return _frames <= 0; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}

private:
    int _frames;
};

// Does not wait when the predicate already holds; otherwise checks it at every tick and
// resumes at the first tick where it holds. A throwing predicate fails the task.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool await_ready() const { return _predicate(); }
    void await_suspend(Task::Handle task);
    void await_resume() const noexcept {}

private:
    std::function<bool()> _predicate;
};

} // namespace quadlo::engine
