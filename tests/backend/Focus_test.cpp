/*
 * Checks that Focus turns AppFocus events on the bus into requests that tell the server whether
 * the application is in front. The tests never call Focus after constructing it; they fire events,
 * run frames until no request is pending and read what the server received.
 */
#include "backend/Focus.h"

#include "core/LocalStoreController.h"
#include "core/Signals.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Account;
using testing::ServerProcess;

TEST(Focus, ReportsLeavingWith0AndComingBackWith1ForTheStoredUser)
{
    ServerProcess server;
    Account account(server);
    auto& d = account.device;
    // The user id in the expected paths is the one put into the store here.
    d.store.SetUniqueUserId(account.id);
    Focus focus(d.bus, d.api);
    for (bool inFront : {false, true, false}) {
        d.bus.Fire(core::AppFocus(inFront));
        // Waiting for each answer before the next event fixes the order in which the server sees
        // the reports.
        ASSERT_TRUE(d.RunUntil([&] { return d.api.Pending() == 0; }));
    }
    const std::string prefix = "GET /user/" + account.id + "/focus/";
    EXPECT_EQ(server.Seen("/user/" + account.id + "/focus"),
              (std::vector<std::string>{prefix + "0", prefix + "1", prefix + "0"}));
}

TEST(Focus, ReportsBeforeLoginAndIgnoresTheRefusal)
{
    ServerProcess server;
    testing::Device device(server);
    Focus focus(device.bus, device.api);
    device.Frame(2);
    device.bus.Fire(core::AppFocus(false));
    ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
    const auto seen = server.Requests();
    // Exactly one request means that the report is sent even without a login, and is not repeated
    // after the refusal.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status / 100, 4);
    EXPECT_EQ(device.api.LastError(), 0);
}

} // namespace
} // namespace quadlo::backend
