// The game binary's bot mode, the way an operator or a player starts it: `quadlo --headless
// --bot` plays whole matches with the rules library's computer player against a real server.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/ProcessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;

// "move N: X drops into column C" of every move the bot printed.
std::vector<std::string> MovesOf(const ClientProcess& bot)
{
    // The three groups are joined without separators, so "bot: move 3: A drops into column 12"
    // becomes "3A12". The expression is static because building it again for each call would be
    // wasted work.
    static const std::regex move(R"(^bot: move (\d+): ([AB]) drops into column (\d+))");
    std::vector<std::string> moves;
    for (const auto& line : bot.Lines()) {
        std::smatch found;
        if (std::regex_search(line, found, move))
            moves.push_back(found[1].str() + found[2].str() + found[3].str());
    }
    return moves;
}

// Counts lines, not occurrences: a line that holds the text twice adds one. The text is matched
// literally and anywhere in the line.
int Count(const ClientProcess& bot, const std::string& text)
{
    int count = 0;
    for (const auto& line : bot.Lines())
        count += line.find(text) != std::string::npos;
    return count;
}

TEST(BotPlayer, PlaysMatchesAgainstTheServersBotToTheirEndAndExitsInTheMenu)
{
    ServerProcess server(Server({"--bot-after", "1", "--move-time-ms", "4000", "--warm-up", "2"}));
    core::testing::TempFolder folder;
    ClientProcess bot(BotClient(server, folder.Path(), 2));
    // Wait returns an optional, and an empty one is not equal to 0, so a run without an exit
    // status fails here too.
    ASSERT_EQ(bot.Wait(Seconds(200)), 0) << bot.Transcript();

    EXPECT_EQ(Count(bot, "bot: asking for a match on stage 0"), 2);
    EXPECT_EQ(Count(bot, "bot: outcome: "), 2) << bot.Transcript();
    EXPECT_EQ(Count(bot, "state: GameOver -> Menu"), 2);
    EXPECT_TRUE(bot.Has("bot: match 2 of 2 played"));
    EXPECT_TRUE(bot.Lines().back().starts_with("bot: done with ")) << "and the gold it has now";
    // The bot's own moves are the lines marked " - you"; equal counts mean that none was left
    // without an answer.
    EXPECT_EQ(Count(bot, " - you"), Count(bot, "accepted by the server")) << "the server took every own move";
    EXPECT_EQ(Count(bot, "refused by the server"), 0);
    // Two matches of at least 7 moves each make 14, counting the moves of both sides.
    EXPECT_GE(MovesOf(bot).size(), 14u) << "nobody wins in fewer than 7 moves";
}

TEST(BotPlayer, TwoBotsPlayOneMatchAgainstEachOther)
{
    ServerProcess server(Server());
    // The user's id is stored in the data folder, so with a shared folder the two bots would not
    // be two separate players.
    core::testing::TempFolder folders[2];
    ClientProcess first(BotClient(server, folders[0].Path()));
    // Both processes have to be running before the first Wait, because neither can finish its
    // match without the other.
    ClientProcess second(BotClient(server, folders[1].Path()));
    ASSERT_EQ(first.Wait(Seconds(150)), 0) << first.Transcript();
    ASSERT_EQ(second.Wait(Seconds(150)), 0) << second.Transcript();

    // The entries name the side as A or B and not as own or foreign, which is why the two lists
    // can be compared directly.
    EXPECT_EQ(MovesOf(first), MovesOf(second)) << "both boards saw the same match";
    const bool firstWon = first.Has("bot: outcome: Win");
    const bool draw = first.Has("bot: outcome: Draw");
    // The outcomes have to mirror each other: a draw for both, or a win facing "Loose", spelled as
    // the bot prints it. If the first bot printed neither a win nor a draw, the second must have
    // won.
    EXPECT_TRUE(draw ? second.Has("bot: outcome: Draw")
                     : second.Has(firstWon ? "bot: outcome: Loose" : "bot: outcome: Win"))
        << first.Transcript() << second.Transcript();
}

TEST(BotPlayer, AFirstStartPlaysTheTutorialThroughWithANicknameAndThenItsMatch)
{
    ServerProcess server(Server({"--bot-after", "1", "--move-time-ms", "4000", "--warm-up", "2"}));
    core::testing::TempFolder folder;
    std::vector<std::string> args = BotClient(server, folder.Path(), 1);
    // BotClient's arguments skip the tutorial, which is the very part wanted here.
    std::erase(args, std::string("--skip-tutorial"));
    ClientProcess bot(args);
    ASSERT_EQ(bot.Wait(Seconds(200)), 0) << bot.Transcript();

    EXPECT_TRUE(bot.Has("state: Loading -> Tutorial")) << bot.Transcript();
    // Scenes 2 to 5 are four scenes, which matches the four drops counted below.
    for (int scene = 2; scene <= 5; ++scene)
        EXPECT_EQ(Count(bot, "bot: tutorial scene " + std::to_string(scene) + " waits at step 1"), 1) << scene;
    EXPECT_TRUE(bot.Has("bot: turning the field to column 15"));
    EXPECT_EQ(Count(bot, "bot: tapping the field to drop into column"), 4) << "one drop per scene";
    EXPECT_TRUE(bot.Has("bot: typing the nickname Bot"));
    EXPECT_TRUE(bot.Has("state: Tutorial -> Connecting"));
    // The first visit to the menu finds the first match by itself; the bot asks for no other.
    EXPECT_TRUE(bot.Has("state: Menu -> MatchMaking"));
    // The text stops before the stage number, so a request for any stage would be counted.
    EXPECT_EQ(Count(bot, "bot: asking for a match"), 0);
    EXPECT_EQ(Count(bot, "bot: outcome: "), 1) << bot.Transcript();
    EXPECT_TRUE(bot.Has("bot: match 1 of 1 played"));
}

TEST(BotPlayer, BadBotOptionsAreRefusedWithAMessageBeforeAnythingRuns)
{
    core::testing::TempFolder folder;
    // Names a folder that does not exist yet, so finding it at the end would mean that one of the
    // runs had created it.
    const std::string data = (folder.Path() / "device").string();
    const std::vector<std::vector<std::string>> refused{
        {"--headless", "--matches", "2"}, // matches without the bot
        {"--bot", "--safe-area", "80"}, // the notch takes a top and a bottom
        {"--headless", "--bot", "--screenshots", "shots"}, // pictures need the window
        {"--headless", "--bot", "--matches", "0"}, // at least one match
        {"--headless", "--bot", "--stage", "-1"}, // no such stage
        {"--headless", "--bot", "--until", "Menu"}, // the bot decides when it is done
    };
    for (const auto& args : refused) {
        std::vector<std::string> argv{QUADLO_CLIENT_BIN, "--data", data};
        argv.insert(argv.end(), args.begin(), args.end());
        ClientProcess client(argv);
        const auto status = client.Wait(Seconds(20));
        // The status is dereferenced next, so a run that gave none has to end the test here.
        ASSERT_TRUE(status);
        EXPECT_NE(*status, 0) << args.back();
        // The transcript closes with the error output, so ending right at that heading would mean
        // the client exited without saying anything there.
        EXPECT_FALSE(client.Transcript().ends_with("--- stderr (end) ---\n")) << "a message says why";
    }
    EXPECT_FALSE(std::filesystem::exists(data)) << "a refused command line touched no device folder";
}

} // namespace
} // namespace quadlo::e2e
