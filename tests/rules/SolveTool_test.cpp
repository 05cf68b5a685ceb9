// quadlo-solve run as a user runs it: positions on standard input, scores on standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "rules/GameOver.h"
#include "tests/rules/BoardFixture.h"

namespace quadlo::rules {
namespace {

// The output holds standard error too, as the command ends in 2>&1, so error messages can be
// checked like scores.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through the shell and waits for it to end. A pipe opened with "r" only carries
// output back, so the input goes through a file, named after the process id to keep test processes
// running side by side apart. The arguments reach the shell unquoted.
ToolRun Tool(const std::string& arguments, const std::string& input)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto in = dir / ("quadlo-solve-in-" + std::to_string(::getpid()));
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream(in) << input;
    const std::string command = std::string(QUADLO_SOLVE_TOOL) + " " + arguments + " < " + in.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose gives a wait status, not the exit code; WEXITSTATUS below extracts the code.
    const int status = ::pclose(pipe);
    std::filesystem::remove(in);
    return {WEXITSTATUS(status), out};
}

// A final newline adds no empty line, so "18\n" gives one entry and the count equals the lines
// printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Random games of 7 x 6 stopped late enough for the exhaustive search, nobody having a line.
std::vector<std::string> LatePositions(int count, int moves)
{
    // The fixed seed gives the same games on each run.
    std::mt19937 random(21);
    std::vector<std::string> games;
    while (static_cast<int>(games.size()) < count) {
        Board board({7, 6, false});
        std::string digits;
        bool won = false;
        // The callers ask for 30 or 31 moves of the 42 that fit, so there is always a legal column
        // and the remainder below never divides by zero.
        for (int i = 0; i < moves && !won; ++i) {
            const auto legal = board.LegalColumns();
            const int x = legal[random() % legal.size()];
            board.Play({i % 2, x});
            // Columns are written from 1: column 0 becomes '1', column 6 becomes '7'.
            digits += static_cast<char>('1' + x);
            won = HasLine(board, i % 2);
        }
        if (!won)
            games.push_back(digits);
    }
    return games;
}

TEST(SolveTool, PrintsTheExactScoreOfEachLine)
{
    const std::vector<std::string> games = LatePositions(12, 30);
    std::string input;
    for (const std::string& g : games)
        input += g + " 7 anything after the digits\n";
    const ToolRun run = Tool("", input);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), games.size());
    testing::Exhaustive reference({7, 6, false});
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Board board = testing::Game(games[i]);
        // A moves first, so an even number of cubes means A (0) is at turn, an odd one B (1).
        EXPECT_EQ(lines[i], std::to_string(reference.Score(board, board.CubeCount() % 2))) << games[i];
    }
}

// Builds the expected line column by column: '-' for a full column, otherwise the score of
// dropping a cube there.
TEST(SolveTool, AnalyzeScoresEachColumn)
{
    const std::string game = LatePositions(1, 31).front();
    const ToolRun run = Tool("--analyze", game + "\n");
    ASSERT_EQ(run.status, 0) << run.out;
    const Board board = testing::Game(game);
    const int player = board.CubeCount() % 2;
    std::string expected;
    testing::Exhaustive reference({7, 6, false});
    for (int x = 0; x < 7; ++x) {
        if (!expected.empty())
            expected += ' ';
        if (!board.CanPlay(x)) {
            expected += '-';
            continue;
        }
        Board next = board;
        next.Play({player, x});
        // A winning move ends the game and is scored directly: with 31 cubes down, B wins with its
        // 16th cube, and (43 - 31) / 2 = 6 = 22 - 16. Otherwise the reference scores the position
        // for the opponent, hence the minus sign.
        expected +=
            std::to_string(HasLine(next, player) ? (43 - board.CubeCount()) / 2 : -reference.Score(next, 1 - player));
    }
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{expected});
}

TEST(SolveTool, SolvesOtherFieldSizes)
{
    // 4 x 4 positions, checked by exhaustive search
    const ToolRun run = Tool("--columns 4 --height 4", "\n12\n");
    ASSERT_EQ(run.status, 0) << run.out;
    testing::Exhaustive reference({4, 4, false});
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{std::to_string(reference.Score(Board({4, 4, false}), 0)),
                                        std::to_string(reference.Score(testing::Game("12", {4, 4, false}), 0))}));
}

TEST(SolveTool, ReportsBadLinesAndGoesOn)
{
    // In order: a seventh cube in a column of six, a column past the seventh, a game A has won
    // with four in column 1, and a sound position. One bad line makes the exit status 1, yet the
    // last is still scored.
    const ToolRun run = Tool("", "1111111\n8\n1212121\n445566\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "error: column 1: the column is full");
    EXPECT_EQ(lines[1], "error: column 8: the column does not exist");
    EXPECT_EQ(lines[2], "error: the game is already won");
    EXPECT_EQ(lines[3], "18");
}

TEST(SolveTool, SelfPlayOnAStageOfTheCatalogue)
{
    const auto catalogue =
        std::filesystem::temp_directory_path() / ("quadlo-stages-" + std::to_string(::getpid()) + ".json");
    // The only entry has stageId 4, so the stage must be found by its id, not by its place in the
    // array.
    std::ofstream(catalogue) << R"({"stages":[{"stageId":4,"columns":5,"height":4,"wrapAround":true}]})";
    const ToolRun run = Tool("--selfplay --stage 4 --catalogue " + catalogue.string() +
                                 " --level-a 10 --level-b 0 --budget-ms 5 --openings 2 --opening-moves 2",
                             "");
    // Removed before the assertions, since a failing ASSERT leaves the test at once.
    std::filesystem::remove(catalogue);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.out;
    // rfind with position 0 can only match at the start of the line, so this is a prefix check.
    EXPECT_EQ(lines[0].rfind("field 5 x 4 ring", 0), 0u) << lines[0];
    for (int game = 1; game <= 4; ++game)
        EXPECT_EQ(lines[game].rfind("game " + std::to_string(game) + ":", 0), 0u);
    EXPECT_EQ(lines[5].rfind("level 10: ", 0), 0u);
    EXPECT_EQ(lines[7].rfind("draws: ", 0), 0u);
}

TEST(SolveTool, SelfPlayWithoutTheCatalogueSaysSo)
{
    // A catalogue that cannot be read gives status 2, distinct from the 1 for bad input lines.
    const ToolRun run = Tool("--selfplay --stage 1 --catalogue /nonexistent/stages.json", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("cannot read the stage catalogue /nonexistent/stages.json"), std::string::npos) << run.out;
}

} // namespace
} // namespace quadlo::rules
