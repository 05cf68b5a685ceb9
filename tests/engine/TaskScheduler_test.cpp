/*
 * Exercises a scheduler that runs coroutines as tasks. Start runs a task at once up to its first
 * unfinished wait; later steps happen when Frame advances the clock, begins a time frame and
 * ticks. The tasks write to a log, so the tests can compare what ran and when, including the
 * destruction of locals. A task ends by finishing, by being stopped, by an exception or together
 * with its scheduler.
 */
#include "engine/TaskScheduler.h"

#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::engine {
namespace {

// A scheduler on a driven clock; Frame(dt) lets dt pass and ticks once.
class TaskFixture : public ::testing::Test {
protected:
    // The order matters: the advanced time shows in the clock only after BeginFrame, and Tick
    // judges the waits by what the clock shows.
    void Frame(double dt = 0)
    {
        time.Advance(dt);
        time.BeginFrame();
        tasks.Tick();
    }

    // Declared before the scheduler, which is constructed from it and must not outlive it.
    Time time = Time::Driven();
    TaskScheduler tasks{time};
    std::vector<std::string> log;
};

// Writes to the log when the task's frame is destroyed.
struct Marker {
    std::vector<std::string>* log;
    ~Marker() { log->push_back("locals destroyed"); }
};

Task Steps(std::vector<std::string>& log)
{
    log.push_back("begin");
    co_await WaitSeconds(1.0);
    log.push_back("after 1s");
    co_await WaitFrames(2);
    log.push_back("after 2 frames");
    // Unlike WaitFrames(0), a wait of zero seconds still suspends the task until the next tick.
    co_await WaitSeconds(0);
    log.push_back("end");
}

using TaskSchedulerTest = TaskFixture;

TEST_F(TaskSchedulerTest, StartRunsUpToTheFirstWaitAndTicksResumeWhenWaitsAreOver)
{
    const TaskHandle handle = tasks.Start(Steps(log), "steps");
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(tasks.IsRunning(handle));

    struct Step {
        double dt;
        std::size_t logSize;
    };
    const Step steps[] = {
        {0.5, 1}, // 0.5 s of 1
        {0.5, 2}, // 1.0 s: resumes, then waits 2 frames
        {0.0, 2}, // frame 1 of 2
        {0.0, 3}, // frame 2: resumes, then waits 0 s
        {0.0, 4}, // a 0 s wait ends at the next tick
    };
    for (const Step& step : steps) {
        Frame(step.dt);
        EXPECT_EQ(log.size(), step.logSize) << "at " << time.Now();
    }
    EXPECT_EQ(log.back(), "end");
    EXPECT_FALSE(tasks.IsRunning(handle));
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, SecondsFollowTheScaledFrameClockAndRealSecondsDoNot)
{
    tasks.Start([this]() -> Task {
        co_await WaitSeconds(1.0);
        log.push_back("scaled");
    });
    tasks.Start([this]() -> Task {
        co_await WaitRealSeconds(1.0);
        log.push_back("real");
    });
    // At scale 0 five real seconds pass while the frame clock stands still, so only the real wait
    // ends. At scale 2 the two frames of 0.25 s then add up to the one scaled second.
    time.SetScale(0);
    Frame(5.0);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    time.SetScale(2);
    Frame(0.25);
    EXPECT_EQ(log.size(), 1u);
    Frame(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(TaskSchedulerTest, WaitsThatNeedNoTimeContinueAtOnce)
{
    bool flag = true;
    tasks.Start([&]() -> Task {
        // Neither wait suspends, as no frames are asked for and the flag is already set, so the
        // task finishes inside Start without a tick.
        co_await WaitFrames(0);
        co_await WaitUntil([&] { return flag; });
        log.push_back("done");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(TaskSchedulerTest, WaitUntilChecksEveryTick)
{
    int checks = 0;
    bool ready = false;
    tasks.Start([&]() -> Task {
        co_await WaitUntil([&] {
            ++checks;
            return ready;
        });
        log.push_back("ready");
    });
    // The first check is made inside Start; the two frames below add one each.
    EXPECT_EQ(checks, 1);
    Frame();
    Frame();
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(log.empty());
    ready = true;
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"ready"}));
    Frame();
    // One more check in the frame that found it ready and none after that, since the task has
    // ended.
    EXPECT_EQ(checks, 4);
}

Task Inner(std::vector<std::string>& log, bool fail)
{
    log.push_back("inner begin");
    co_await WaitFrames(1);
    // Comes after the wait and so is thrown during a tick, not in Start; the exception has to
    // leave through the parent's co_await.
    if (fail)
        throw std::runtime_error("inner failed");
    log.push_back("inner end");
}

Task Outer(std::vector<std::string>& log, bool fail)
{
    log.push_back("outer begin");
    try {
        // The sub-task's first step runs at once, and the parent goes on in the same tick in which
        // the sub-task ends or throws.
        co_await Inner(log, fail);
    } catch (const std::runtime_error& e) {
        log.push_back(std::string("caught ") + e.what());
    }
    co_await WaitFrames(1);
    log.push_back("outer end");
}

TEST_F(TaskSchedulerTest, SubTasksRunToTheirEndInsideTheirParent)
{
    tasks.Start(Outer(log, false));
    // The first frame ends Inner and brings Outer to its own wait, the second ends Outer. If the
    // parent resumed a tick late, two frames would not be enough.
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(TaskSchedulerTest, ErrorsOfSubTasksReachTheirParent)
{
    tasks.Start(Outer(log, true));
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begin", "inner begin", "caught inner failed", "outer end"}));
}

TEST_F(TaskSchedulerTest, StopEndsTheTaskAndDestroysItsLocals)
{
    const TaskHandle handle = tasks.Start([this]() -> Task {
        Marker marker{&log};
        co_await Inner(log, false); // stopped while inside the sub-task
        log.push_back("never");
    });
    EXPECT_TRUE(tasks.Stop(handle));
    // Stop destroys the coroutine frames before it returns, the suspended sub-task included, so
    // the marker has already written and "inner end" never appears.
    EXPECT_EQ(log, (std::vector<std::string>{"inner begin", "locals destroyed"}));
    EXPECT_FALSE(tasks.IsRunning(handle));
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TaskSchedulerTest, StopIsSafeForFinishedStoppedAndEmptyHandles)
{
    // Ends within Start, so the handle that comes back already belongs to a finished task.
    const TaskHandle finished = tasks.Start([]() -> Task { co_return; });
    EXPECT_FALSE(tasks.IsRunning(finished));
    EXPECT_FALSE(tasks.Stop(finished));
    EXPECT_FALSE(tasks.Stop(TaskHandle()));

    TaskHandle handle = tasks.Start([]() -> Task { co_await WaitFrames(10); });
    EXPECT_TRUE(tasks.Stop(handle));
    EXPECT_FALSE(tasks.Stop(handle));
    // Works on a task that was stopped before and leaves the handle empty, which is why the handle
    // is not const.
    tasks.StopAndClear(handle);
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(TaskSchedulerTest, ATaskCanStopItselfAndOthers)
{
    TaskHandle self;
    TaskHandle other = tasks.Start([this]() -> Task {
        Marker marker{&log};
        co_await WaitFrames(100);
    });
    self = tasks.Start([&]() -> Task {
        Marker marker{&log};
        // The handle is assigned only once Start has returned, so the task has to wait before it
        // reads it.
        co_await WaitFrames(1);
        tasks.Stop(other);
        log.push_back("stopped other");
        // The task counts as stopped at once, but the step it is in runs on to the next co_await.
        // Only there is its frame destroyed, as it cannot be while its code is still running.
        tasks.Stop(self);
        EXPECT_FALSE(tasks.IsRunning(self));
        log.push_back("still in my step");
        co_await WaitFrames(1);
        log.push_back("never");
    });
    Frame();
    // The first "locals destroyed" comes from the other task's marker, the last one from the
    // marker of the task that stopped itself.
    EXPECT_EQ(log,
              (std::vector<std::string>{"locals destroyed", "stopped other", "still in my step", "locals destroyed"}));
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, TasksStartedDuringATickWaitForTheNextTick)
{
    tasks.Start([&]() -> Task {
        co_await WaitFrames(1);
        tasks.Start([&]() -> Task {
            log.push_back("child first step");
            // Zero seconds are already over, yet the tick that is under way must not resume the
            // new task.
            co_await WaitSeconds(0);
            log.push_back("child resumed");
        });
    });
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"child first step"}));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"child first step", "child resumed"}));
}

TEST_F(TaskSchedulerTest, CallableCapturesLiveAsLongAsTheTask)
{
    auto text = std::make_unique<std::string>("kept");
    // A lambda coroutine reads its captures from the closure object, not from its own frame. This
    // closure is a temporary that is gone after the statement, so the scheduler has to keep the
    // callable itself until the task ends.
    tasks.Start([copy = *text, this]() -> Task {
        co_await WaitFrames(1);
        log.push_back(copy);
    });
    text.reset();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

TEST_F(TaskSchedulerTest, ErrorsGoToTheHandlerWithTheTaskName)
{
    std::vector<std::string> errors;
    tasks.SetErrorHandler([&](const std::string& name, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(name + ": " + e.what());
        }
    });
    // This task ends normally on the second frame; it shows that errors in other tasks do not
    // disturb it.
    const TaskHandle failing = tasks.Start(Outer(log, false), "fine");
    tasks.Start(
        []() -> Task {
            co_await WaitFrames(1);
            throw std::runtime_error("boom");
        },
        "breaks");
    tasks.Start([]() -> Task { co_await WaitUntil([]() -> bool { throw std::logic_error("bad predicate"); }); },
                "predicate");
    tasks.Start([]() -> Task { co_await WaitSeconds(std::nan("")); }, "nan");
    // These two fail in their first step, inside Start, and so come before the error of "breaks",
    // which waits a frame first.
    EXPECT_EQ(errors, (std::vector<std::string>{"predicate: bad predicate", "nan: a task waits NaN seconds"}));
    Frame();
    Frame();
    EXPECT_EQ(errors.back(), "breaks: boom");
    EXPECT_EQ(log.back(), "outer end"); // the others went on
    EXPECT_FALSE(tasks.IsRunning(failing));
    EXPECT_EQ(tasks.RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, WithoutAHandlerErrorsLeaveTickAndTheSchedulerGoesOn)
{
    const TaskHandle failing = tasks.Start([]() -> Task {
        co_await WaitFrames(1);
        throw std::runtime_error("boom");
    });
    // The exception passes through Tick to the caller of Frame, and the task that threw has ended
    // all the same.
    EXPECT_THROW(Frame(), std::runtime_error);
    EXPECT_FALSE(tasks.IsRunning(failing));
    EXPECT_THROW(tasks.Start([]() -> Task {
        throw std::runtime_error("at once");
        // Never reached, but the keyword makes the lambda a coroutine. Without it the throw would
        // come from a plain function call and not from a task's first step.
        co_return;
    }),
                 std::runtime_error);

    tasks.Start(Steps(log));
    Frame(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "after 1s"}));
}

TEST(TaskScheduler, DestroyingItEndsItsTasks)
{
    std::vector<std::string> log;
    Time time = Time::Driven();
    {
        // The scheduler lives in a scope of its own so that it ends while the log still exists for
        // the marker to write to.
        TaskScheduler tasks(time);
        tasks.Start([&]() -> Task {
            Marker marker{&log};
            co_await WaitSeconds(60);
        });
    }
    EXPECT_EQ(log, (std::vector<std::string>{"locals destroyed"}));
    // An empty Task is refused when it is started, not silently ignored.
    EXPECT_THROW(TaskScheduler(time).Start(Task()), std::invalid_argument);
}

} // namespace
} // namespace quadlo::engine
