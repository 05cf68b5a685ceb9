/*
 * Loads rules libraries from disk and checks the error text when loading fails and the results of
 * calls when it succeeds. LoadError turns the exception of a failed load into a string, which the
 * tests search for the file and the entry points it has to name.
 */
#include "platform/RulesLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quadlo::platform {
namespace {

// An empty string means the library loaded, and the callers' search for the file name in it then
// fails.
std::string LoadError(const std::filesystem::path& file)
{
    try {
        RulesLibrary library(file);
    } catch (const RulesLibraryError& error) {
        return error.what();
    }
    return "";
}

TEST(RulesLibrary, AMissingLibraryIsNamed)
{
    for (const std::string file : {"/nonexistent/libquadlologic.so", "libquadlologic-absent.so"}) {
        const std::string error = LoadError(file);
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
}

TEST(RulesLibrary, EachMissingEntryPointIsNamed)
{
    const std::string error = LoadError(QUADLO_PARTIAL_LOGIC_FILE);
    EXPECT_NE(error.find(QUADLO_PARTIAL_LOGIC_FILE), std::string::npos) << error;
    EXPECT_NE(error.find("get_ai_move"), std::string::npos) << error;
    EXPECT_NE(error.find("get_time"), std::string::npos) << error;
    // The partial library does export these two, so the error must not blame them.
    EXPECT_EQ(error.find("put_height"), std::string::npos) << error;
    EXPECT_EQ(error.find("is_over"), std::string::npos) << error;
}

TEST(RulesLibrary, CallsTheRealLibrary)
{
    RulesLibrary library(QUADLO_LOGIC_FILE);
    const std::string board = R"({"field":{"height":6,"width":7,"wrap":false},"moves":[{"player":0,"column":3}]})";
    // Column 3 already holds one piece, so the next lands at height 1; column 9 lies outside the
    // width of 7 and gives a negative code.
    EXPECT_EQ(library.PutHeight(3, board), 1);
    EXPECT_EQ(library.PutHeight(9, board), -2);
    const int move = library.GetAiMove(1, 0, board);
    EXPECT_GE(move, 0);
    EXPECT_LT(move, 7);
    EXPECT_NE(library.IsOver(board).find("\"over\":false"), std::string::npos);

    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Both sides are nanoseconds since the epoch, and 5e9 allows five seconds between the two
    // readings.
    EXPECT_NEAR(static_cast<double>(library.GetTime()), static_cast<double>(now), 5e9);
}

} // namespace
} // namespace quadlo::platform
