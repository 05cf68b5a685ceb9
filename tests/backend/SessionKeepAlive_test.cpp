#include "backend/SessionKeepAlive.h"

#include "core/LocalStoreController.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::backend {
namespace {

using Store = core::LocalStoreController;
using testing::Device;
using testing::ServerProcess;

// A device whose keep-alive ticks in the frame, as in the application.
struct KeptAlive {
    explicit KeptAlive(const ServerProcess& server) : device(server)
    {
        hook = device.loop.AddHook(engine::Phase::AppTick, [this] { keepAlive.Tick(device.loop.GetTime().Delta()); });
    }
    ~KeptAlive() { device.loop.RemoveHook(hook); }

    // Frames of `step` seconds until real time `until`; then the answers of what they sent.
    void RunTo(double until, double step = 0.5)
    {
        while (device.RealTime() + step <= until + 1e-9)
            device.Frame(step);
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
    }

    Device device;
    SessionKeepAlive keepAlive{device.api, device.session, device.login, device.loop.GetTime()};
    engine::HookId hook;
};

std::size_t Validations(const ServerProcess& server)
{
    std::size_t count = 0;
    for (const auto& r : server.Requests())
        count += r.target.find("/validate") != std::string::npos;
    return count;
}

TEST(SessionKeepAlive, ValidatesEvery30SecondsOfRealTimeAndNotBefore)
{
    ServerProcess server;
    KeptAlive app(server);
    ASSERT_TRUE(app.device.LogIn());
    struct Step {
        double until;
        std::size_t validations;
    };
    const Step steps[] = {{29.5, 0}, {30.5, 1}, {60.5, 1}, {61, 2}, {90, 2}, {91.5, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.until);
        app.RunTo(step.until);
        EXPECT_EQ(Validations(server), step.validations);
    }
    EXPECT_TRUE(app.device.session.IsLoggedIn);
}

TEST(SessionKeepAlive, ValidatesAtTheFirstFrameAfterAReportedFailureOnly)
{
    ServerProcess server;
    KeptAlive app(server);
    Device& d = app.device;
    ASSERT_TRUE(d.LogIn());
    app.RunTo(31);
    ASSERT_EQ(Validations(server), 1u);

    // Failures that are not reported change nothing.
    d.Frame(1);
    d.Failure(d.api.Focus("someone-else", 1));
    d.Failure(d.api.SetSSO("someone-else", {}));
    d.Failure(d.friends.Add("NOBODY"));
    app.RunTo(33);
    EXPECT_EQ(Validations(server), 1u);

    // A reported one is followed by a validation without waiting for the 30 s.
    d.Frame(1);
    d.Failure(d.api.GetProfile("someone-else"));
    ASSERT_TRUE(d.RunUntil([&] { return d.api.Pending() == 0; }));
    EXPECT_EQ(Validations(server), 2u);
    app.RunTo(40);
    EXPECT_EQ(Validations(server), 2u);
}

TEST(SessionKeepAlive, AValidationTheServerRefusesLogsInAgain)
{
    ServerProcess server;
    KeptAlive app(server);
    Device& d = app.device;
    ASSERT_TRUE(d.LogIn());
    const std::string id = Store::UniqueUserId();
    Store::SetSessionToken("revoked");
    app.RunTo(30.5);
    ASSERT_TRUE(d.RunUntil([&] { return d.session.IsLoggedIn && d.api.Pending() == 0; }));
    const std::string token = Store::SessionToken();
    EXPECT_NE(token, "revoked");
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(server.Seen("/user/" + id + "/").size(), 2u);
    EXPECT_TRUE(d.Take(d.api.GetProfile(id)));
    EXPECT_TRUE(d.restarts.empty());
}

TEST(SessionKeepAlive, DoesNothingWhileLoggedOut)
{
    ServerProcess server;
    KeptAlive app(server);
    app.device.api.SetLastError(5);
    app.RunTo(100, 10);
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace quadlo::backend
