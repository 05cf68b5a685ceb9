#pragma once

#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace quadlo::engine {

// The stages of a frame, in the order they run.
enum class Phase {
    Events = 0, // after the platform's events were delivered (focus, pause, quit)
    Http = 1, // HTTP completions
    AppTick = 2, // ticks of the application-wide container, then the persistent scene
    SceneTick = 3, // ticks of the scene container, then the current scene's components
    Tasks = 4, // after the loop's frame tasks
    Animation = 5, // animation, tween and particle updates
    Render3D = 6,
    RenderUI = 7,
};
inline constexpr int PhaseCount = 8;

// Identifies a hook added to the loop; a default id names none.
struct HookId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const HookId&) const = default;
};

// The game's frame. Each RunFrame: sample the clock -> platform events (focus and pause go
// to the components of both scenes, quit requests a stop) -> Events hooks -> Http hooks ->
// AppTick hooks, persistent scene -> SceneTick hooks, current scene -> frame tasks, Tasks
// hooks -> Animation hooks -> removal of destroyed nodes -> Render3D, RenderUI hooks ->
// end-of-frame actions -> the platform's EndFrame (present and pacing).
//
// Hooks of one phase run in the order they were added; a hook added during a frame first
// runs in the next frame, a removed one never runs again. Exceptions from hooks and
// components leave RunFrame (programming errors are not caught). Main thread only.
class MainLoop {
public:
    explicit MainLoop(IPlatform& platform);
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    IPlatform& Platform() { return _platform; }
    Time& GetTime() { return _time; }
    TaskScheduler& Tasks() { return _tasks; }
    // The engine's random source for views (not the match's sequence); seeded from the clock.
    Random& GetRandom() { return _random; }

    HookId AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    // Holds the objects that live across scene changes (the application-wide root objects).
    Scene& PersistentScene() { return _persistent; }
    // The scene shown now, not owned; null for none. Replace it at the end of a frame.
    void SetScene(Scene* scene) { _scene = scene; }
    Scene* CurrentScene() const { return _scene; }

    // Runs after the render phases of the current frame (or of the next one when called
    // outside a frame), in the order given: the safe point to replace scenes and containers.
    void AtEndOfFrame(std::function<void()> action);

    // The platform's events of the current frame, in arrival order (valid until the next frame).
    const std::vector<PlatformEvent>& FrameEvents() const { return _events; }

    // Last values the platform reported.
    bool IsFocused() const { return _focused; }
    bool IsPaused() const { return _paused; }

    void RunFrame();
    enum class RunResult { Stopped, UntilReached };
    // Runs frames until a stop is requested (the request is used up) or `until`, checked
    // after every frame, holds.
    RunResult Run(const std::function<bool()>& until = {});
    // Ends Run after the current frame.
    void RequestStop() { _stopRequested = true; }
    bool StopRequested() const { return _stopRequested; }

private:
    struct Hook {
        std::uint64_t id;
        std::uint64_t addedInFrame;
        std::function<void()> run;
    };
    void RunHooks(Phase phase);
    void DeliverEvents();

    IPlatform& _platform;
    Time _time;
    TaskScheduler _tasks;
    Random _random;
    Scene _persistent{"Persistent"};
    Scene* _scene = nullptr;
    std::array<std::vector<Hook>, PhaseCount> _hooks;
    std::vector<std::function<void()>> _endOfFrame;
    std::vector<PlatformEvent> _events;
    std::uint64_t _nextHookId = 1;
    std::uint64_t _frame = 0; // frames begun; hooks remember the frame they were added in
    bool _inFrame = false;
    bool _stopRequested = false;
    bool _focused = true;
    bool _paused = false;
};

} // namespace quadlo::engine
