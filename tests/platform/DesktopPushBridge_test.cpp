/*
 * Checks how a push token travels from the bridge to the push registration. A token comes from the
 * constructor or from OnToken, possibly on another thread, and the next Tick reports it. With no
 * login the registration only caches it, and the tests read that cache as "platform:id".
 */
#include "platform/DesktopPushBridge.h"

#include "backend/OnlineApi.h"
#include "backend/PushNotificationController.h"
#include "backend/Session.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace quadlo::platform {
namespace {

// Not logged in: the push registration keeps what the bridge reports and sends nothing.
struct Rig {
    HeadlessPlatform headless;
    engine::MainLoop loop{headless};
    core::SignalBus bus;
    // Members are built in declaration order, so the comma expression declares the API event on
    // `bus` before `push` is built with that bus.
    bool declared = (core::DeclareApiEvent(bus), true);
    backend::Session session;
    backend::OnlineApi api{"http://127.0.0.1:1", session, loop};
    backend::PushNotificationController push{api, bus};

    // What waits for the next login, "" when nothing.
    std::string Waiting() const
    {
        return push.Cached().platform + (push.Cached().id.empty() ? "" : ":") + push.Cached().id;
    }
};

TEST(DesktopPushBridge, ReportsAGivenTokenOnTheFirstFrameAndNeverAgain)
{
    Rig rig;
    DesktopPushBridge bridge(rig.push, "desk-1");
    EXPECT_EQ(rig.Waiting(), "") << "reported from the frame, not the constructor";
    bridge.Tick(0);
    EXPECT_EQ(rig.Waiting(), "fcm:desk-1");
    // The emptied cache would show a second report if one came.
    rig.push.Clear();
    bridge.OnToken("desk-2"); // a later change of the token is not reported
    bridge.Tick(0);
    EXPECT_EQ(rig.Waiting(), "");
}

TEST(DesktopPushBridge, ATokenHandedOverOnAnotherThreadIsReportedOnTheNextFrame)
{
    Rig rig;
    DesktopPushBridge bridge(rig.push);
    bridge.Tick(0);
    EXPECT_FALSE(bridge.TokenFetched()) << "the service has not answered yet";
    std::thread service([&] { bridge.OnToken("desk-3"); });
    // Joining first makes sure the token is in place before the Tick that should report it.
    service.join();
    bridge.Tick(0);
    EXPECT_TRUE(bridge.TokenFetched());
    EXPECT_EQ(rig.Waiting(), "fcm:desk-3");
}

TEST(DesktopPushBridge, AServiceWithoutTokenRegistersNothing)
{
    for (std::optional<std::string> token : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        Rig rig;
        DesktopPushBridge bridge(rig.push);
        bridge.OnToken(token);
        bridge.Tick(0);
        // No token and an empty token both count as an answer from the service.
        EXPECT_TRUE(bridge.TokenFetched());
        EXPECT_EQ(rig.Waiting(), "");
    }
}

} // namespace
} // namespace quadlo::platform
