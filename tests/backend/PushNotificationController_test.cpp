/*
 * Checks when a push token goes to the server and when it stays cached. PushRig joins a Device,
 * the controller and a count of logins; the tests set a token before or after a login, then
 * compare the controller's cache with the server's database row and its record of requests. An
 * emptied cache marks a successful send, while a failed one keeps the token for the next login.
 */
#include "backend/PushNotificationController.h"

#include "backend/Login.h"
#include "core/Signals.h"
#include "tests/backend/ServerDatabase.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Device;
using testing::ServerProcess;

struct PushRig {
    // Adds the comparison as 0 or 1, so only Login events count. The body runs after all members
    // are initialized, so the counter and the bus are ready.
    explicit PushRig(const ServerProcess& server) : server(server), device(server)
    {
        device.bus.Subscribe<core::ApiEvent>(
            this, [this](const core::ApiEvent& e) { logins += e.kind == core::ApiEventType::Login; });
    }
    ~PushRig() { device.bus.UnsubscribeAll(this); }

    // The token and platform the server keeps for the account, as "platform:token".
    std::string Registered() const
    {
        const auto rows = testing::Rows(server,
                                        "SELECT push_platform, push_id FROM users WHERE id = '" +
                                            core::LocalStoreController::UniqueUserId() + "'");
        // An account without a token gives ":", which differs from "no account", the result when
        // the query does not find exactly one row.
        return rows.size() == 1 ? rows[0][0] + ":" + rows[0][1] : "no account";
    }

    // Counts requests the server saw, not tokens stored, so sending the same token twice would be
    // noticed.
    std::size_t Sends() const
    {
        return server.Seen("/user/" + core::LocalStoreController::UniqueUserId() + "/push").size();
    }

    // True at once if no token was set, so it proves a send only after SetPushID and without a
    // Clear in between.
    bool WaitsForNothing()
    {
        return device.RunUntil([this] { return push.Cached().platform.empty() && push.Cached().id.empty(); });
    }

    // Logs in again with the stored account and waits for its ApiEvent Login.
    bool Relogin()
    {
        // Taken before the call and compared as a count, so earlier logins cannot satisfy the
        // wait.
        const int before = logins;
        device.login.Relogin();
        return device.RunUntil([&] { return logins > before; });
    }

    const ServerProcess& server;
    Device device;
    // Built from the device's api and bus, so it must stay declared after `device`.
    PushNotificationController push{device.api, device.bus};
    int logins = 0;
};

TEST(PushNotificationController, ATokenReportedBeforeLoginIsSentRightAfterItAndOnlyOnce)
{
    ServerProcess server;
    PushRig rig(server);
    rig.push.SetPushID("fcm", "token-1");
    // PushID lists the token first and the platform second, the reverse of SetPushID's arguments.
    EXPECT_EQ(rig.push.Cached(), (wire::PushID{"token-1", "fcm"})) << "waits for a login";

    ASSERT_TRUE(rig.device.LogIn());
    ASSERT_TRUE(rig.WaitsForNothing());
    EXPECT_EQ(rig.Registered(), "fcm:token-1");
    EXPECT_EQ(rig.Sends(), 1u);

    ASSERT_TRUE(rig.Relogin());
    // A request sent after the second login's announcement has been answered.
    ASSERT_TRUE(rig.device.Settle(rig.device.api.GetTime()));
    EXPECT_EQ(rig.Sends(), 1u) << "a second login after a successful send sends nothing";
}

TEST(PushNotificationController, ATokenReportedAfterLoginIsSentAtOnce)
{
    ServerProcess server;
    PushRig rig(server);
    ASSERT_TRUE(rig.device.LogIn());
    rig.push.SetPushID("fcm", "token-2");
    ASSERT_TRUE(rig.WaitsForNothing());
    EXPECT_EQ(rig.Registered(), "fcm:token-2");
    EXPECT_EQ(rig.Sends(), 1u);
}

TEST(PushNotificationController, ATokenThatFailedToGoOutIsSentWithTheNextLogin)
{
    ServerProcess server;
    PushRig rig(server);
    ASSERT_TRUE(rig.device.LogIn());
    server.Stop();
    rig.push.SetPushID("fcm", "token-3");
    // The log line marks the end of the failed attempt; checking the cache earlier would not show
    // that the token survives the failure.
    ASSERT_TRUE(rig.device.RunUntil([&] { return rig.device.CountLog("SetPushID: ") == 1; }));
    EXPECT_EQ(rig.push.Cached(), (wire::PushID{"token-3", "fcm"}));

    server.Start();
    // The restarted server alone triggers nothing here; the new Login event is what sends the
    // cached token.
    ASSERT_TRUE(rig.Relogin());
    ASSERT_TRUE(rig.WaitsForNothing());
    EXPECT_EQ(rig.Registered(), "fcm:token-3");
}

TEST(PushNotificationController, ClearForgetsAWaitingToken)
{
    ServerProcess server;
    PushRig rig(server);
    rig.push.SetPushID("fcm", "token-4");
    rig.push.Clear();
    ASSERT_TRUE(rig.device.LogIn());
    // Waits for a later request to be answered, so a send caused by the login would have had time
    // to show before the zero is checked.
    ASSERT_TRUE(rig.device.Settle(rig.device.api.GetTime()));
    EXPECT_EQ(rig.Sends(), 0u);
    EXPECT_EQ(rig.Registered(), ":");
}

} // namespace
} // namespace quadlo::backend
