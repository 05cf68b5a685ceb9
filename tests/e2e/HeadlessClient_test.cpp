// The game binary in its headless mode, run to its end the way operators and bots start it.

#include "core/LocalStoreController.h"
#include "tests/core/StoreFixture.h"
#include "tests/e2e/ProcessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;

struct HeadlessRun {
    std::optional<int> status;
    std::string out; // stdout, then stderr
};

HeadlessRun Headless(const ServerProcess& server, const std::filesystem::path& data)
{
    ClientProcess client({QUADLO_CLIENT_BIN, "--headless", "--data", data.string(), "--server", server.RestUrl(),
                          "--skip-tutorial", "--until", "Menu", "--timeout", "30"});
    HeadlessRun run;
    run.status = client.Wait(Seconds(60));
    run.out = client.Text(ClientProcess::Stream::Out) + client.Text(ClientProcess::Stream::Err);
    return run;
}

// The register, login and validate requests the server saw, with the user's id written as U.
std::vector<std::string> LoginRequests(const ServerProcess& server, const std::string& id)
{
    std::vector<std::string> seen;
    for (const auto& r : server.Requests()) {
        std::string target = r.target;
        if (target.rfind("/user/" + id + "/", 0) == 0)
            target = "/user/U/" + target.substr(id.size() + 7);
        if (target.find("/validate") != std::string::npos || target.find("/login") != std::string::npos ||
            target.find("/register") != std::string::npos)
            seen.push_back(target);
    }
    return seen;
}

std::string StoredId(const std::filesystem::path& data)
{
    core::LocalStoreController store(data);
    return core::LocalStoreController::UniqueUserId();
}

TEST(HeadlessClient, ReachesTheMenuFromAFreshFolderAndAgainFromTheSameOne)
{
    ServerProcess server;
    core::testing::TempFolder data;
    const HeadlessRun first = Headless(server, data.Path());
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("state: Connecting -> Menu"), std::string::npos) << first.out;
    // The run ends as the menu shows, which does not wait for the push channel to open: it is started.
    EXPECT_NE(first.out.find("pubsub: Invalid -> Connecting"), std::string::npos) << first.out;
    const std::string id = StoredId(data.Path());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(LoginRequests(server, id), (std::vector<std::string>{"/user/register?v=203"}));
    EXPECT_EQ(server.Seen("/user/" + id + "/profile").size(), 1u);

    const HeadlessRun again = Headless(server, data.Path());
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("state: Connecting -> Menu"), std::string::npos) << again.out;
    EXPECT_EQ(StoredId(data.Path()), id);
    EXPECT_EQ(LoginRequests(server, id),
              (std::vector<std::string>{"/user/register?v=203", "/user/U/token/***/validate"}));
    EXPECT_EQ(server.Seen("/user/" + id + "/profile").size(), 2u);
}

} // namespace
} // namespace quadlo::e2e
