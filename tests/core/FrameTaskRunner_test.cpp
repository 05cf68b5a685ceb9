/*
 * Runs coroutine tasks through a FrameTaskRunner on a clock that moves only when a test advances
 * it, so waits end at exact frames. Frames owns the clock and the scheduler, and each Run call
 * plays one frame. The tests count how often tasks resume to see which ones still live after a
 * stop.
 */
#include "core/FrameTaskRunner.h"

#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::core {
namespace {

struct Frames {
    // Declared before the scheduler, which is constructed from it.
    engine::Time time = engine::Time::Driven();
    engine::TaskScheduler scheduler{time};

    void Run(double seconds)
    {
        time.Advance(seconds);
        time.BeginFrame();
        scheduler.Tick();
    }
};

// Never ends by itself; count is held by reference and must outlive the task.
engine::Task CountEvery(double seconds, int& count)
{
    for (;;) {
        co_await engine::WaitSeconds(seconds);
        ++count;
    }
}

TEST(FrameTaskRunner, RunsTasksOnTheFrameClock)
{
    Frames frames;
    FrameTaskRunner runner(frames.scheduler);
    int count = 0;
    // The captures live in the lambda object and not in the coroutine, so the runner has to keep
    // the callable while the task waits.
    auto handle = runner.Start([&count]() -> engine::Task {
        co_await engine::WaitSeconds(2);
        ++count;
    });
    EXPECT_TRUE(runner.IsRunning(handle));
    frames.Run(1.5);
    EXPECT_EQ(count, 0);
    // 1.5 + 0.5 reaches the two seconds exactly.
    frames.Run(0.5);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(runner.IsRunning(handle));
}

TEST(FrameTaskRunner, SafeStopEndsTheTaskAndClearsTheHandle)
{
    Frames frames;
    FrameTaskRunner runner(frames.scheduler);
    int count = 0;
    auto handle = runner.Start(CountEvery(1, count));
    frames.Run(1);
    ASSERT_EQ(count, 1);

    runner.SafeStop(handle);
    EXPECT_FALSE(handle.IsValid());
    frames.Run(1);
    frames.Run(1);
    EXPECT_EQ(count, 1);

    // Stopping again, with the cleared handle, is harmless.
    runner.SafeStop(handle);
    EXPECT_FALSE(handle.IsValid());
}

TEST(FrameTaskRunner, StopsOnlyItsOwnTasksWhenToldOrWhenItGoes)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "StopAll");
        Frames frames;
        int mine = 0;
        int other = 0;
        auto runner = std::make_unique<FrameTaskRunner>(frames.scheduler);
        runner->Start(CountEvery(1, mine));
        runner->Start(CountEvery(1, mine));
        auto otherHandle = frames.scheduler.Start(CountEvery(1, other));
        frames.Run(1);
        if (destroy)
            runner.reset();
        else
            runner->StopAll();
        frames.Run(1);
        // Two tasks counted once each before the stop; the scheduler's own task counts in both
        // frames.
        EXPECT_EQ(mine, 2);
        EXPECT_EQ(other, 2);
        EXPECT_TRUE(frames.scheduler.IsRunning(otherHandle));
    }
}

} // namespace
} // namespace quadlo::core
