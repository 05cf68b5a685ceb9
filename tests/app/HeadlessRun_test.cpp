/*
 * Runs the application towards a wanted state through HeadlessRun and checks the exit status and
 * what is printed to the two streams. Each test uses a temporary device folder, and string streams
 * catch the output, so it can be compared as a whole and the store read afterwards. Status 0 means
 * the state was entered, 1 that the time ran out.
 */
#include "app/HeadlessRun.h"

#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quadlo::app {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunHeadless(const std::filesystem::path& folder, HeadlessRun::Options run)
{
    // The flag is shared by the whole process, so it is set anew for each run in the same test
    // program.
    backend::Logging::IsFirstStart = true;
    run.manualClockStep = 1.0 / 60;
    Application::Options app;
    app.dataFolder = folder;
    std::ostringstream out, err;
    int status = HeadlessRun(app, run).Run(out, err);
    return {status, out.str(), err.str()};
}

TEST(HeadlessRun, PrintsEachStateChangeAndEndsWhenTheWantedStateIsEntered)
{
    struct Case {
        bool skipTutorial;
        core::GameState until;
        const char* lines;
    };
    // Each text ends with the line of the wanted state: the run must stop there and print no later
    // change.
    const Case cases[] = {
        {false, core::GameState::Tutorial,
         "state: Invalid -> Splash\nstate: Splash -> Loading\nstate: Loading -> Tutorial\n"},
        {true, core::GameState::Connecting,
         "state: Invalid -> Splash\nstate: Splash -> Loading\nstate: Loading -> Connecting\n"},
        {false, core::GameState::Splash, "state: Invalid -> Splash\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(core::Name(c.until));
        core::testing::TempFolder folder;
        Outcome outcome = RunHeadless(folder.Path(), {c.skipTutorial, c.until, 10});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.lines);
    }
}

TEST(HeadlessRun, SkippingTheTutorialIsStoredOnTheDevice)
{
    core::testing::TempFolder folder;
    ASSERT_EQ(RunHeadless(folder.Path(), {true, core::GameState::Connecting, 10}).status, 0);
    // Opened on the same folder once the run has ended, so it reads what the run left on disk.
    core::LocalStoreController store(folder.Path());
    EXPECT_TRUE(store.TutorialPlayed());
    EXPECT_EQ(store.AppStarts(), 1);
}

TEST(HeadlessRun, AStateNotReachedInTimeFailsWithAMessage)
{
    core::testing::TempFolder folder;
    // Without a server the connecting scene never gets to the menu.
    Outcome outcome = RunHeadless(folder.Path(), {true, core::GameState::Menu, 2});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "quadlo: state Menu not reached within 2 seconds\n");
    EXPECT_EQ(outcome.out, "state: Invalid -> Splash\nstate: Splash -> Loading\nstate: Loading -> Connecting\n");
}

} // namespace
} // namespace quadlo::app
