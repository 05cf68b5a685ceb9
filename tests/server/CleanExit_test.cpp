// Every server a test starts must stop cleanly on SIGTERM: a crash or a sanitizer report at
// exit fails the test that started it.

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

const bool Installed = [] {
    TestServer::OnUncleanExit = [](int status, const std::string& log) {
        ADD_FAILURE() << "quadlo-server exited with status " << status << ":\n" << log;
    };
    return true;
}();

TEST(TestServer, ReportsAServerThatDoesNotStopCleanly)
{
    ASSERT_TRUE(Installed);
    auto report = TestServer::OnUncleanExit;
    static int seen = 0;
    TestServer::OnUncleanExit = [](int status, const std::string&) { seen = status; };
    {
        TestServer server;
        kill(server.Pid(), SIGABRT);
    }
    TestServer::OnUncleanExit = report;
    EXPECT_EQ(seen, 128 + SIGABRT);
}

} // namespace
} // namespace quadlo::server::testing
