#include "backend/TimeSync.h"

#include "backend/Logging.h"
#include "match/WallClock.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quadlo::backend {
namespace {

using testing::Device;
using testing::ServerProcess;

double RealSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Var(const wire::LogMsg& msg, const std::string& key)
{
    for (const auto& var : msg.vars)
        if (var.k == key)
            return var.v;
    return "missing";
}

struct TimeSyncRig {
    explicit TimeSyncRig(const ServerProcess& server) : device(server) {}

    Device device;
    bool firstStart = (Logging::IsFirstStart = false);
    Logging logging{device.store, device.loop.GetTime(), {203, "test-device", "Desktop"}};
    // Driven from this machine's real time on, so that only the test moves it.
    match::WallClock clock{match::WallClock::DrivenAt{static_cast<std::int64_t>(RealSeconds() * 1e9)}};
    TimeSync sync{device.api, logging, clock};
};

TEST(TimeSync, MeasuresAServerTenSecondsAheadAtTheMiddleOfTheExchange)
{
    ServerProcess server({.args = {"--clock-offset-ms", "10000"}, .testClock = false});
    TimeSyncRig rig(server);
    const double sent = RealSeconds();
    const double sentOnClock = rig.clock.Seconds();
    rig.sync.Initialize();
    rig.clock.Advance(0.2); // the exchange takes 0.2 s on the device's clock
    ASSERT_TRUE(rig.device.RunUntil([&] { return !rig.logging.OutboxPrivate().empty(); }));
    const double answered = RealSeconds();

    // The server read its clock somewhere between sending and answering, 10 s ahead of real time;
    // the device takes the middle of the exchange, 0.1 s after sending.
    const double offset = rig.sync.OffsetToServer();
    EXPECT_NEAR(offset, 9.9, 0.5);
    EXPECT_GE(offset, sent + 10 - (sentOnClock + 0.1) - 0.01);
    EXPECT_LE(offset, answered + 10 - (sentOnClock + 0.1) + 0.01);

    const wire::LogMsg& event = rig.logging.OutboxPrivate().back();
    EXPECT_EQ(event.msg, "time-sync");
    EXPECT_NEAR(std::stod(Var(event, "rtt")), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(std::stod(Var(event, "diff")), offset);

    // A server time is the device time it corresponds to.
    const auto serverNow = static_cast<std::int64_t>((rig.clock.Seconds() + offset) * 1e9);
    EXPECT_NEAR(rig.sync.ServerToLocal(serverNow), rig.clock.Seconds(), 1e-6);
}

TEST(TimeSync, AFailedMeasurementIsLoggedAndLeavesTheOffsetAtZero)
{
    ServerProcess server;
    TimeSyncRig rig(server);
    server.Stop();
    rig.sync.Measure();
    ASSERT_TRUE(rig.device.RunUntil([&] { return rig.device.CountLog("time sync: server time request failed") == 1; }));
    EXPECT_EQ(rig.sync.OffsetToServer(), 0);
    EXPECT_TRUE(rig.logging.OutboxPrivate().empty());
    EXPECT_DOUBLE_EQ(rig.sync.ServerToLocal(1'700'000'000'500'000'000), 1'700'000'000.5);
}

} // namespace
} // namespace quadlo::backend
