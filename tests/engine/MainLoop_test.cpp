/*
 * Runs the main loop on a scripted platform and reads the order of its work from a shared log. A
 * frame polls events, passes focus and pause changes to the scenes, runs the hooks phase by phase
 * with scene updates and tasks between them, and closes with the end-of-frame actions and the
 * platform's EndFrame. The tests pin that order, when added and removed hooks take effect, how Run
 * ends, when destroyed nodes disappear and how the clock drives tasks.
 */
#include "engine/MainLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::engine {
namespace {

// The smallest platform: events and seconds set by the test, frame ends written to a log.
// (The headless platform's own tests run the loop on the real thing.)
class ScriptedPlatform : public IPlatform {
public:
    explicit ScriptedPlatform(std::vector<std::string>& log) : _log(log) {}
    DeviceInfo Device() const override { return {}; }
    double Seconds() override { return seconds; }
    // Hands each pending event over once. An event added while a frame is running therefore waits
    // for the next frame's poll.
    void PollEvents(std::vector<PlatformEvent>& out) override
    {
        _log.push_back("events");
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    void SetTargetFrameRate(int fps) override { _fps = fps; }
    int TargetFrameRate() const override { return _fps; }
    void EndFrame() override { _log.push_back("end frame"); }

    // The clock stands still unless a test moves it.
    double seconds = 0;
    std::vector<PlatformEvent> pending;

private:
    std::vector<std::string>& _log;
    int _fps = 60;
};

struct Probe : ClonableComponent<Probe> {
    Probe(std::vector<std::string>& log, std::string name) : log(&log), name(std::move(name)) {}
    std::vector<std::string>* log;
    std::string name;
    void Update(const Time&) override { log->push_back(name); }
    void OnFocus(bool focused) override { log->push_back(name + (focused ? " focus" : " blur")); }
    void OnPause(bool paused) override { log->push_back(name + (paused ? " pause" : " resume")); }
};

class MainLoopTest : public ::testing::Test {
protected:
    void Hook(Phase phase, const std::string& name)
    {
        // The name is captured by value because the hook runs long after this call has returned.
        loop.AddHook(phase, [this, name] { log.push_back(name); });
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Must come before platform, which keeps a reference to it, just as platform must come before
    // the loop that runs on it.
    std::vector<std::string> log;
    ScriptedPlatform platform{log};
    MainLoop loop{platform};
    Scene scene{"Current"};
};

TEST_F(MainLoopTest, RunsAFrameInItsFixedOrder)
{
    // Added out of order on purpose: the phase decides, not the order of adding.
    Hook(Phase::RenderUI, "ui pass");
    Hook(Phase::Render3D, "3d pass");
    Hook(Phase::Animation, "animation");
    Hook(Phase::Tasks, "after tasks");
    Hook(Phase::SceneTick, "scene container");
    Hook(Phase::AppTick, "app container 1");
    Hook(Phase::AppTick, "app container 2");
    Hook(Phase::Http, "http");
    Hook(Phase::Events, "input");
    loop.PersistentScene().Root().AddChild("root object").AddComponent<Probe>(log, "persistent scene");
    scene.Root().AddChild("view").AddComponent<Probe>(log, "current scene");
    loop.SetScene(&scene);
    loop.Tasks().Start([this]() -> Task {
        for (;;) {
            // The task logs once a frame, already in the first one, and its place after the
            // current scene's update is part of the order checked below.
            co_await WaitFrames(1);
            log.push_back("task");
        }
    });
    loop.AtEndOfFrame([this] { log.push_back("end of frame"); });

    loop.RunFrame();
    const std::vector<std::string> order = {
        "events",          "input",         "http",     "app container 1", "app container 2", "persistent scene",
        "scene container", "current scene", "task",     "after tasks",     "animation",       "3d pass",
        "ui pass",         "end of frame",  "end frame"};
    EXPECT_EQ(Take(), order);

    loop.RunFrame();
    std::vector<std::string> again = order;
    // Counted from the back: the last entry is the platform's "end frame", and the one before it
    // is the action's "end of frame".
    again.erase(again.end() - 2); // end-of-frame actions run once
    EXPECT_EQ(Take(), again);
}

TEST_F(MainLoopTest, HooksAddedDuringAFrameStartNextFrameAndRemovedOnesStopAtOnce)
{
    HookId late;
    HookId removable = loop.AddHook(Phase::Render3D, [this] { log.push_back("removable"); });
    loop.AddHook(Phase::AppTick, [&] {
        // Adds the hook only once, since a HookId that was never assigned tests as false.
        if (!late)
            late = loop.AddHook(Phase::Render3D, [this] { log.push_back("late"); });
        loop.RemoveHook(removable);
    });
    loop.RunFrame();
    // AppTick comes before Render3D, so both changes were made before that phase began. The
    // removed hook is already gone, while the new one still waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"events", "end frame"}));
    loop.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"events", "late", "end frame"}));

    HookId self;
    // The lambda reads self by reference because the id is known only after AddHook returns. The
    // hook then removes itself during its own call.
    self = loop.AddHook(Phase::Http, [&] {
        log.push_back("once");
        loop.RemoveHook(self);
    });
    // The variable late stays set after the removal, so the AppTick hook above does not add it
    // again.
    loop.RemoveHook(late);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"events", "once", "end frame", "events", "end frame"}));
}

TEST_F(MainLoopTest, DeliversFocusAndPauseToBothScenesBeforeTheHooks)
{
    loop.PersistentScene().Root().AddChild("app focus").AddComponent<Probe>(log, "persistent");
    scene.Root().AddChild("view").AddComponent<Probe>(log, "current");
    loop.SetScene(&scene);
    Hook(Phase::Events, "input");
    loop.RunFrame();
    // Drops the lines of the first frame, so that the next Take holds only the frame with the two
    // events.
    Take();

    platform.pending = {FocusChanged{false}, PauseChanged{true}};
    loop.RunFrame();
    const std::vector<std::string> got = Take();
    // Takes just the lines up to the first hook; the scene updates and the frame end follow them.
    // Each event reaches both scenes, the persistent one first, before the next event is
    // delivered.
    const std::vector<std::string> head(got.begin(), got.begin() + 6);
    EXPECT_EQ(head,
              (std::vector<std::string>{"events", "persistent blur", "current blur", "persistent pause",
                                        "current pause", "input"}));
    EXPECT_FALSE(loop.IsFocused());
    EXPECT_TRUE(loop.IsPaused());
}

TEST_F(MainLoopTest, RunEndsOnQuitOrWhenItsConditionHolds)
{
    int frames = 0;
    loop.AddHook(Phase::AppTick, [&] {
        if (++frames == 3)
            platform.pending.push_back(QuitRequested{});
    });
    EXPECT_EQ(loop.Run(), MainLoop::RunResult::Stopped);
    EXPECT_EQ(frames, 4); // the quit arrives with the fourth frame's events and ends it
    // Run clears the request when it returns, so the same loop can be run again below.
    EXPECT_FALSE(loop.StopRequested());

    // Continues from 4, and the condition holds once frame 6 is done.
    EXPECT_EQ(loop.Run([&] { return frames == 6; }), MainLoop::RunResult::UntilReached);
    EXPECT_EQ(frames, 6);

    // Tasks comes after AppTick, so the frame is counted before the stop is requested: 6 + 1 = 7.
    loop.AddHook(Phase::Tasks, [&] { loop.RequestStop(); });
    EXPECT_EQ(loop.Run(), MainLoop::RunResult::Stopped);
    EXPECT_EQ(frames, 7); // a hook added between frames runs in the next one
}

TEST_F(MainLoopTest, DestroyedNodesAreGoneBeforeRendering)
{
    Node& cube = scene.Root().AddChild("cube");
    loop.SetScene(&scene);
    // Animation is later than the scene updates and the tasks, yet the node must still be gone
    // when Render3D looks for it in the same frame.
    loop.AddHook(Phase::Animation, [&] { cube.Destroy(); });
    loop.AddHook(Phase::Render3D, [&] { log.push_back(scene.Find("cube") ? "drawn" : "gone"); });
    loop.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"events", "gone", "end frame"}));
}

TEST_F(MainLoopTest, TheFrameClockFollowsThePlatformAndDrivesTasks)
{
    bool done = false;
    loop.Tasks().Start([&]() -> Task {
        co_await WaitSeconds(1.5);
        done = true;
    });
    for (double t : {0.5, 1.0}) {
        platform.seconds = t;
        loop.RunFrame();
    }
    EXPECT_DOUBLE_EQ(loop.GetTime().Now(), 1.0);
    // The delta is the step between the last two frames, 1.0 - 0.5. The task needs 1.5 s and is
    // still waiting.
    EXPECT_DOUBLE_EQ(loop.GetTime().Delta(), 0.5);
    EXPECT_FALSE(done);
    platform.seconds = 1.5;
    loop.RunFrame();
    EXPECT_TRUE(done);
}

TEST_F(MainLoopTest, AFrameCannotRunInsideAFrame)
{
    loop.AddHook(Phase::AppTick, [&] { loop.RunFrame(); });
    // The inner RunFrame throws, and the exception passes through the hook out of the outer call.
    EXPECT_THROW(loop.RunFrame(), std::logic_error);
    EXPECT_THROW(loop.AddHook(Phase::AppTick, nullptr), std::invalid_argument);
}

} // namespace
} // namespace quadlo::engine
