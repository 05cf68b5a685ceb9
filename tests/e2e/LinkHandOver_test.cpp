// Profile links opened on the desktop: the launcher started with a link while a game runs hands
// the link to that game and ends; with no game running it starts one.

#include "backend/Models.h"
#include "platform/LinkReceiver.h"
#include "tests/core/StoreFixture.h"
#include "tests/e2e/ProcessFixture.h"
#include "tests/harness/GameUi.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using engine::Task;
using harness::GameUi;

// The tests wait for this label to show the nick set by RegisteredPlayer, which proves whose
// profile opened.
constexpr const char* NickText = "OtherProfile/ProfilePanel/Content/ProfileInfo/Nick/Text";

// A player registered by raw requests, named `nick`: the one the links point at.
std::string RegisteredPlayer(const ServerProcess& server, const std::string& nick)
{
    // Any status but 200 throws with the server's answer in the message, so a broken setup is not
    // mistaken for a failed link.
    auto made = server.Http("GET", "/user/register?v=203");
    if (made.status != 200)
        throw std::runtime_error("register failed: " + made.body);
    auto json = nlohmann::json::parse(made.body);
    const std::string id = json["uniqueUserId"];
    // The nick is put into the query as it stands, so use names that need no URL encoding; the
    // token from the registration answer goes along with the request.
    auto named = server.Http("GET", "/user/" + id + "/nick?v=" + nick, "", json["session"]["token"]);
    if (named.status != 200)
        throw std::runtime_error("nick failed: " + named.body);
    return id;
}

// The link goes last, as a bare argument; an empty one is left out, which makes a plain start
// without a link.
std::vector<std::string> LinkStart(const ServerProcess& server, const std::filesystem::path& folder,
                                   const std::string& link)
{
    std::vector<std::string> command{QUADLO_CLIENT_BIN, "--headless", "--data",
                                     folder.string(),   "--server",   server.RestUrl(),
                                     "--skip-tutorial", "--timeout",  "60"};
    if (!link.empty())
        command.push_back(link);
    return command;
}

// Matches "state:" at the very start of a line. Call it after the process has ended, or a state
// printed later is missed.
bool PrintedStates(const ClientProcess& process)
{
    const auto lines = process.Lines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("state:", 0) == 0; });
}

TEST(LinkHandOver, ALinkOpenedWhileTheGameRunsOpensThatProfileThereAndStartsNoSecondGame)
{
    ServerProcess server(Server());
    const std::string rival = RegisteredPlayer(server, "Rival");
    core::testing::TempFolder folder;
    // The test claims the receiver for this folder itself, so the game inside the test process
    // plays the part of the running one. Declared before `game`, it outlives the raw pointer
    // handed over in the options.
    auto receiver = platform::LinkReceiver::Claim(platform::LinkReceiver::PathsFor(folder.Path()));
    ASSERT_TRUE(receiver);
    GameUi::Options options;
    options.server = server.RestUrl();
    options.folder = folder.Path();
    options.linkReceiver = receiver.get();
    GameUi game(options);
    game.ui.Run([&]() -> Task {
        co_await game.UntilState(core::GameState::Menu);
        co_await game.ui.UntilShown("HomeMain");
        // The id as players share it, with its dashes; the game's own binary as the launcher runs it.
        ClientProcess second(LinkStart(server, folder.Path(), "quadlo://user/" + rival));
        // Waiting for the exit first also makes the output complete for the two checks below.
        EXPECT_EQ(second.Wait(), 0) << second.Transcript();
        EXPECT_TRUE(second.Has("link handed to the game already running")) << second.Transcript();
        EXPECT_FALSE(PrintedStates(second)) << "a second game started:\n" << second.Transcript();
        co_await game.ui.UntilText(NickText, "Rival");
        EXPECT_EQ(game.Get<backend::model::OtherProfile>().Nick, "Rival");
    });
}

TEST(LinkHandOver, TheGameStartedWithAWebsiteLinkOpensThatProfile)
{
    ServerProcess server(Server());
    const std::string rival = RegisteredPlayer(server, "Linked");
    GameUi::Options options;
    options.server = server.RestUrl();
    options.links = {"https://quadlo.example.net/user/" + rival + "/"};
    GameUi game(options);
    game.ui.Run([&]() -> Task {
        co_await game.UntilState(core::GameState::Menu);
        co_await game.ui.UntilText(NickText, "Linked");
    });
}

TEST(LinkHandOver, AGameThatCrashedLeavesNoSocketInTheWayOfTheNextStartWithALink)
{
    ServerProcess server(Server());
    const std::string rival = RegisteredPlayer(server, "Rival");
    core::testing::TempFolder folder;
    const auto paths = platform::LinkReceiver::PathsFor(folder.Path());
    {
        ClientProcess crashed(LinkStart(server, folder.Path(), "quadlo://user/" + rival));
        // Reaching the menu first makes sure the game is fully up before it is killed.
        ASSERT_TRUE(crashed.WaitForText("-> Menu")) << crashed.Transcript();
        crashed.Kill();
    }
    // Checks the premise: without a leftover socket the starts below would prove nothing about
    // getting past one.
    ASSERT_TRUE(std::filesystem::exists(paths.socket)) << "a killed game leaves its socket behind";

    ClientProcess next(LinkStart(server, folder.Path(), "quadlo://user/" + rival));
    ASSERT_TRUE(next.WaitForText("-> Menu")) << "the start with a link did not start the game:\n" << next.Transcript();
    // The third start shows that `next` really listens at the path the killed game left behind,
    // and did not merely ignore the old socket.
    ClientProcess third(LinkStart(server, folder.Path(), "quadlo://user/" + rival));
    EXPECT_EQ(third.Wait(), 0) << third.Transcript();
    EXPECT_TRUE(third.Has("link handed to the game already running")) << third.Transcript();
    EXPECT_FALSE(PrintedStates(third)) << third.Transcript();
    // 130 is 128 + 2, the status for an end by SIGINT.
    EXPECT_EQ(next.Terminate(), 130) << next.Transcript();
    EXPECT_FALSE(std::filesystem::exists(paths.socket)) << "a game that ends removes its socket";
}

TEST(LinkHandOver, ASecondGameOnTheSameDataFolderIsRefusedAndTheFirstPlaysOn)
{
    ServerProcess server(Server());
    core::testing::TempFolder folder;
    ClientProcess first(LinkStart(server, folder.Path(), ""));
    ASSERT_TRUE(first.WaitForText("-> Menu")) << first.Transcript();

    // With no link there is nothing to hand over, so this start has to fail with status 1 instead
    // of ending with 0 as a hand-over does.
    ClientProcess second(LinkStart(server, folder.Path(), ""));
    EXPECT_EQ(second.Wait(), 1) << second.Transcript();
    // ClientProcess::Lines() takes no stream and hides the base overload, so stderr has to be read
    // through the qualified name.
    const auto why = second.ChildProcess::Lines(ClientProcess::Stream::Err);
    EXPECT_TRUE(std::any_of(why.begin(), why.end(), [](const std::string& line) {
        return line.find("already running") != std::string::npos;
    })) << second.Transcript();
    EXPECT_FALSE(PrintedStates(second)) << "a second game started on the same store:\n" << second.Transcript();
    // Ending with the signal's status shows that the first game was still running after the second
    // was refused.
    EXPECT_EQ(first.Terminate(), 130) << first.Transcript();
}

} // namespace
} // namespace quadlo::e2e
