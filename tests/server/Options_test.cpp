/*
 * Checks how the server binary treats its command line and configuration. Runs that end by
 * themselves go through a shell pipe, and their exit status and text are examined; the
 * configuration file test starts a real server and observes the options through its answers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/server/support/TestServer.h"

namespace quadlo::server::testing {
namespace {

// Runs the binary to completion; its exit status and standard output.
std::pair<int, std::string> RunServer(const std::string& arguments)
{
    // Standard error is merged in, so messages on either stream are found. The shell splits the
    // arguments at spaces, so a path containing one would break apart.
    std::string command = std::string(QUADLO_SERVER_BIN) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // Reads until the process closes its output, so pass only arguments that make the binary exit;
    // a server that keeps running would block here.
    while (auto n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // Waits for the process to end; the wait status must go through WEXITSTATUS to give the exit
    // code.
    int status = pclose(pipe);
    return {WEXITSTATUS(status), output};
}

TEST(Options, HelpListsEveryOperatorFlag)
{
    auto [status, output] = RunServer("--help");
    EXPECT_EQ(status, 0);
    for (const char* flag : {"--address",
                             "--port",
                             "--db",
                             "--assets",
                             "--min-build",
                             "--bot-after",
                             "--warm-up",
                             "--dev-store",
                             "--config",
                             "--clock-offset-ms",
                             "--move-time-ms",
                             "--register-burst",
                             "--register-per-hour",
                             "--user-burst",
                             "--user-per-second",
                             "--sockets-per-user",
                             "--max-connections",
                             "--max-connections-per-peer",
                             "--ops-address",
                             "--ops-port"})
        EXPECT_NE(output.find(flag), std::string::npos) << flag;
}

TEST(Options, BadFlagsAndBadAssetsStopTheStartWithAMessage)
{
    TempFolder folder;
    // Port 0 lets the system pick a free port, so the unknown flag is the reason for the refusal,
    // not a port in use.
    auto [status, output] = RunServer("--port 0 --no-such-flag");
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("no-such-flag"), std::string::npos) << output;

    auto [opsStatus, opsOutput] = RunServer("--port 0 --ops-address 0.0.0.0");
    EXPECT_NE(opsStatus, 0);
    EXPECT_NE(opsOutput.find("loopback"), std::string::npos) << "metrics stay off the public network: " << opsOutput;

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server reads it. A board with 0 columns must be refused.
    std::ofstream(folder.path + "/stages.json") << R"({"stages":[{"stageId":0,"columns":0}]})";
    auto [badStatus, badOutput] = RunServer("--port 0 --db " + folder.path + "/q.db --assets " + folder.path);
    EXPECT_EQ(badStatus, 1);
    EXPECT_NE(badOutput.find("stages.json"), std::string::npos) << badOutput;
    EXPECT_NE(badOutput.find("\"event\":\"fatal\""), std::string::npos) << badOutput;
}

TEST(Options, AConfigFileSetsOptionsLikeFlags)
{
    TempFolder folder;
    auto config = folder.path + "/server.toml";
    std::ofstream(config) << "min-build = 300\nwarm-up = 2.5\n";
    TestServer server({"--config", config});
    auto client = server.Client();
    // 299 is one below the configured minimum of 300, so the file's value is in force. The players
    // below register with exactly 300, which is accepted.
    EXPECT_EQ(client.Get("/user/register?v=299").status, 426);
    auto a = Register(server, "", 300);
    auto b = Register(server, "", 300);
    PairOnStage(server, a, b);
    auto start = a.User("/game").Json()["startTime"].get<std::int64_t>();
    // Times are in nanoseconds: 2.5 seconds is 2,500,000,000. The exact comparison relies on the
    // server's clock standing still between the pairing and Now().
    EXPECT_EQ(start - server.Now(), 2'500'000'000LL);
}

} // namespace
} // namespace quadlo::server::testing
