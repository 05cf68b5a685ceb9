/*
 * Drives the game frame by frame: RunFrame samples the clock, delivers platform events, then runs
 * the hook phases with scene updates and tasks between them. Hook lists only grow while the phases
 * run; RemoveHook just empties the function, and RunFrame erases emptied entries near its end. Run
 * repeats frames until a stop request or the caller's condition ends it.
 */
#include "engine/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace quadlo::engine {
namespace {

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

// _time is declared before _tasks, which is built from it, and its clock calls the platform, so
// the platform must outlive the loop.
MainLoop::MainLoop(IPlatform& platform)
    : _platform(platform), _time([&platform] { return platform.Seconds(); }), _tasks(_time), _random(ClockSeed())
{}

HookId MainLoop::AddHook(Phase phase, std::function<void()> hook)
{
    if (!hook)
        throw std::invalid_argument("MainLoop::AddHook: empty hook");
    const std::uint64_t id = _nextHookId++;
    // Between frames _frame still holds the last frame's number, so a hook added there runs in the
    // very next frame.
    _hooks[static_cast<int>(phase)].push_back({id, _frame, std::move(hook)});
    return HookId{id};
}

void MainLoop::RemoveHook(HookId id)
{
    // Only the function is dropped here, so a phase that is running keeps its indices.
    for (auto& hooks : _hooks)
        for (Hook& hook : hooks)
            if (hook.id == id.value)
                hook.run = nullptr;
}

void MainLoop::AtEndOfFrame(std::function<void()> action)
{
    if (action)
        _endOfFrame.push_back(std::move(action));
}

void MainLoop::RunHooks(Phase phase)
{
    auto& hooks = _hooks[static_cast<int>(phase)];
    // Indexing, not iterators, because a hook may add another to this phase and make the vector
    // reallocate.
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (!hooks[i].run || hooks[i].addedInFrame == _frame)
            continue;
        // A copy: the hook may remove itself (and so its function) while it runs.
        auto run = hooks[i].run;
        run();
    }
}

void MainLoop::DeliverEvents()
{
    _events.clear();
    _platform.PollEvents(_events);
    for (const PlatformEvent& event : _events) {
        if (const auto* focus = std::get_if<FocusChanged>(&event)) {
            _focused = focus->focused;
            _persistent.DeliverFocus(_focused);
            if (_scene)
                _scene->DeliverFocus(_focused);
        } else if (const auto* pause = std::get_if<PauseChanged>(&event)) {
            _paused = pause->paused;
            _persistent.DeliverPause(_paused);
            if (_scene)
                _scene->DeliverPause(_paused);
        } else if (std::holds_alternative<QuitRequested>(event)) {
            _stopRequested = true;
        }
    }
}

void MainLoop::RunFrame()
{
    if (_inFrame)
        throw std::logic_error("MainLoop::RunFrame called inside a frame");
    // The guard clears the flag also when a hook throws, so RunFrame can be called again.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_inFrame};
    _inFrame = true;
    ++_frame;

    _time.BeginFrame();
    DeliverEvents();
    RunHooks(Phase::Events);
    RunHooks(Phase::Http);
    RunHooks(Phase::AppTick);
    _persistent.Update(_time);
    RunHooks(Phase::SceneTick);
    if (_scene)
        _scene->Update(_time);
    _tasks.Tick();
    RunHooks(Phase::Tasks);
    RunHooks(Phase::Animation);
    // The flush waits until updates, tasks and animation are done, since those may still hold
    // pointers to destroyed nodes.
    _persistent.FlushDestroyed();
    if (_scene)
        _scene->FlushDestroyed();
    RunHooks(Phase::Render3D);
    RunHooks(Phase::RenderUI);

    // Actions queued by these actions run in the next frame.
    std::vector<std::function<void()>> actions;
    actions.swap(_endOfFrame);
    for (auto& action : actions)
        action();

    // No phase is iterating now, so erasing cannot shift a running index.
    for (auto& hooks : _hooks)
        std::erase_if(hooks, [](const Hook& hook) { return !hook.run; });
    _platform.EndFrame();
}

MainLoop::RunResult MainLoop::Run(const std::function<bool()>& until)
{
    for (;;) {
        RunFrame();
        // A stop is checked before until, so it wins when both hold, and until is not called then.
        if (_stopRequested) {
            _stopRequested = false;
            return RunResult::Stopped;
        }
        if (until && until())
            return RunResult::UntilReached;
    }
}

} // namespace quadlo::engine
