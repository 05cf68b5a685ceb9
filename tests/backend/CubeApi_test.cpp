/*
 * Checks CubeApi's buy and select requests against a real server process. One test follows a
 * purchase through to the stored profile, the other checks how refusals are reported and logged.
 */
#include "backend/CubeApi.h"

#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

namespace quadlo::backend {
namespace {

using testing::Account;
using testing::ServerProcess;

TEST(CubeApi, BuysAndSelectsUnderTheLoggedInUser)
{
    ServerProcess server;
    Account account(server);
    auto& d = account.device;
    ASSERT_TRUE(d.Take(d.cubes.Buy(5)));
    auto selected = d.Take(d.cubes.Select(5));
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->cubeid, 5);
    // The whole list is compared, so the order counts and an extra request under /cubes/ would
    // fail the test.
    EXPECT_EQ(server.Seen("/user/" + account.id + "/cubes/"),
              (std::vector<std::string>{testing::WithUser("GET /user/U/cubes/5/buy", account.id),
                                        testing::WithUser("GET /user/U/cubes/5/select", account.id)}));
    // Reading the profile back shows that the server stored the selection and did not merely echo
    // the number.
    auto profile = d.Take(d.api.GetProfile(account.id));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->info.cubeid, 5);
}

TEST(CubeApi, AFailureIsLoggedUnderItsNameAndLeavesLastErrorAlone)
{
    ServerProcess server;
    Account account(server);
    auto& d = account.device;
    d.Frame(2);
    // A new account cannot afford the dearest skins and owns none of them.
    EXPECT_EQ(d.Failure(d.cubes.Buy(35)).status, 402);
    EXPECT_EQ(d.CountLog("Cube.Buy: HTTP 402"), 1);
    // The refused purchase left skin 35 unowned, so selecting it conflicts with the account's
    // state.
    EXPECT_EQ(d.Failure(d.cubes.Select(35)).status, 409);
    EXPECT_EQ(d.CountLog("Cube.Select: HTTP 409"), 1);
    EXPECT_EQ(d.api.LastError(), 0);
}

} // namespace
} // namespace quadlo::backend
