/*
 * Checks the headless platform as a main loop sees it: frame rate requests, queued events, clocks
 * and device data. Events are pushed into the platform and come out in the next frame through the
 * loop's components. The manual clock makes time exact, while the last test runs on real time and
 * measures it.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::platform {
namespace {

using engine::MainLoop;

// Writes the focus and pause calls it gets into a vector owned by the test. It holds a pointer, so
// a copy of the component writes into the same vector.
struct FocusLog : engine::ClonableComponent<FocusLog> {
    explicit FocusLog(std::vector<std::string>& log) : log(&log) {}
    std::vector<std::string>* log;
    void OnFocus(bool focused) override { log->push_back(focused ? "focus" : "blur"); }
    void OnPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
};

TEST(HeadlessPlatform, RecordsEveryTargetFrameRateRequest)
{
    HeadlessPlatform platform;
    EXPECT_EQ(platform.TargetFrameRate(), 60);
    EXPECT_TRUE(platform.TargetFrameRateRequests().empty());
    for (int fps : {50, 30, 50, 30})
        platform.SetTargetFrameRate(fps);
    EXPECT_EQ(platform.TargetFrameRate(), 30);
    // Repeated values are kept, and the initial rate of 60 is not counted as a request.
    EXPECT_EQ(platform.TargetFrameRateRequests(), (std::vector<int>{50, 30, 50, 30}));
}

TEST(HeadlessPlatform, DeliversQueuedEventsInOrderThroughTheLoop)
{
    HeadlessPlatform platform;
    MainLoop loop(platform);
    std::vector<std::string> log;
    loop.PersistentScene().Root().AddChild("AppFocus").AddComponent<FocusLog>(log);

    platform.PushPause(true);
    platform.PushFocus(false);
    platform.PushFocus(true);
    platform.PushPause(false);
    loop.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "focus", "resume"}));
    loop.RunFrame();
    EXPECT_EQ(log.size(), 4u); // each event once

    int frames = 0;
    loop.AddHook(engine::Phase::AppTick, [&] {
        // The quit is queued during the second frame, and the third still runs its AppTick before
        // Run stops. With the two RunFrame calls above, that makes 5 ended frames.
        if (++frames == 2)
            platform.PushQuit();
    });
    EXPECT_EQ(loop.Run(), MainLoop::RunResult::Stopped);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(platform.FramesEnded(), 5u);
}

TEST(HeadlessPlatform, ManualClockMovesOnlyWhenToldOrByItsStep)
{
    // Without a manualStep the clock stands still however many frames run.
    HeadlessPlatform still;
    MainLoop loop(still);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(loop.GetTime().Now(), 0.0);
    still.AdvanceClock(2.5);
    loop.RunFrame();
    EXPECT_DOUBLE_EQ(loop.GetTime().Delta(), 2.5);
    EXPECT_THROW(still.AdvanceClock(-1), std::invalid_argument);

    HeadlessPlatform stepping({.clock = HeadlessPlatform::Clock::Manual, .manualStep = 0.02});
    MainLoop stepped(stepping);
    bool done = false;
    stepped.Tasks().Start([&]() -> engine::Task {
        co_await engine::WaitSeconds(1.0);
        done = true;
    });
    int frames = 0;
    // Run asks this once per frame, so it serves both as the frame counter and as the stop
    // condition.
    stepped.Run([&] {
        ++frames;
        return done;
    });
    EXPECT_EQ(frames, 51); // 50 steps of 0.02 s; the first frame starts at 0
    EXPECT_THROW(HeadlessPlatform({.manualStep = -1}), std::invalid_argument);
}

TEST(HeadlessPlatform, ReportsItsDevice)
{
    HeadlessPlatform platform;
    const engine::DeviceInfo device = platform.Device();
    EXPECT_EQ(device.platform, "Headless");
    EXPECT_EQ(device.screenWidth, 1080);
    EXPECT_EQ(device.screenHeight, 1920);
    EXPECT_EQ(device.safeArea, (engine::ScreenRect{0, 0, 1080, 1920}));

    engine::DeviceInfo notched = device;
    notched.safeArea = {0, 90, 1080, 1800};
    platform.SetDevice(notched);
    EXPECT_EQ(platform.Device().safeArea, notched.safeArea);
}

TEST(HeadlessPlatform, RealClockPacesFramesBySleeping)
{
    HeadlessPlatform platform({.clock = HeadlessPlatform::Clock::Real, .targetFrameRate = 200});
    // A real clock cannot be moved by hand. This is a logic_error, unlike the invalid_argument for
    // a negative step on a manual clock.
    EXPECT_THROW(platform.AdvanceClock(1), std::logic_error);
    MainLoop loop(platform);
    const auto wallStart = std::chrono::steady_clock::now();
    // std::clock counts processor time, so a loop that spun while waiting would bring `cpu` close
    // to `wall`.
    const std::clock_t cpuStart = std::clock();
    int frames = 0;
    loop.Run([&] { return ++frames == 10; });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // Nine periods of 5 ms are 0.045 s. There is no upper bound, so a slow machine does not fail
    // the test.
    EXPECT_GE(wall, 9 / 200.0); // ten frames at 200 per second span at least nine periods
    EXPECT_LT(cpu, wall / 2); // and the waiting is sleep, not spinning
    EXPECT_GT(loop.GetTime().RealTimeSinceStart(), 0.0);
}

} // namespace
} // namespace quadlo::platform
