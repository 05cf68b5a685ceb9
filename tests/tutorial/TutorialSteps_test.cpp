/*
 * Plays the tutorial to its end while an observer collects the remote log records, then compares
 * them as one ordered list. This pins both the steps of each scene and the moment the next scene
 * starts.
 */
#include "tutorial/TutorialSteps.h"

#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "tests/tutorial/TutorialFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::tutorial {
namespace {

using core::GameState;
using engine::Task;
using testing::Tutorial;

// A remote log record as "name scene=2 step=0", its device fields left out.
std::string Line(const wire::LogMsg& msg)
{
    // Variables are added in the order the record holds them, so scene has to come before step to
    // match the expected lines.
    std::string line = msg.msg;
    for (const auto& var : msg.vars)
        if (var.k == "scene" || var.k == "step")
            line += " " + var.k + "=" + var.v;
    return line;
}

TEST(TutorialSteps, EveryStepEndIsLoggedAndEachScenesLastStepMovesOnUntilTheTutorialEnds)
{
    Tutorial t;
    std::vector<std::string> logged;
    std::vector<std::string> screens;
    // Set before the run starts, so that the first scene's "tut-init" is caught; records without
    // the "tut-" prefix are skipped.
    t.game.Get<backend::Logging>().SetObserver([&](const wire::LogMsg& msg) {
        if (msg.msg.rfind("tut-", 0) == 0)
            logged.push_back(Line(msg));
    });
    t.ui.Run([&]() -> Task {
        for (int scene = 2; scene <= 5; ++scene) {
            co_await t.PlayScene(scene);
            // Read right after the scene's last tap, when the screen is still the scene just
            // played.
            screens.push_back(t.game.Screen());
        }
        co_await t.GiveName("Ada");
        co_await t.game.UntilState(GameState::Connecting);
    });
    EXPECT_EQ(screens, (std::vector<std::string>{"Tutorial2", "Tutorial3", "Tutorial4", "Tutorial5"}));
    // Scene 2 has five steps, scenes 3 and 4 three each and scene 5 four; with one "tut-init" per
    // scene that makes 19 lines. The last one comes from giving the name.
    const std::vector<std::string> expected = {
        "tut-init scene=2",           "tut-advance scene=2 step=0", "tut-advance scene=2 step=1",
        "tut-advance scene=2 step=2", "tut-advance scene=2 step=3", "tut-advance scene=2 step=4",
        "tut-init scene=3",           "tut-advance scene=3 step=0", "tut-advance scene=3 step=1",
        "tut-advance scene=3 step=2", "tut-init scene=4",           "tut-advance scene=4 step=0",
        "tut-advance scene=4 step=1", "tut-advance scene=4 step=2", "tut-init scene=5",
        "tut-advance scene=5 step=0", "tut-advance scene=5 step=1", "tut-advance scene=5 step=2",
        "tut-advance scene=5 step=3",
    };
    EXPECT_EQ(logged, expected);
    EXPECT_TRUE(core::LocalStoreController::TutorialPlayed()) << "leaving the tutorial marks it played";
    // The name is still waiting here, flagged by WasSet, for the session that follows the
    // tutorial.
    const auto& data = t.game.Get<model::TutorialData>();
    EXPECT_TRUE(data.TutorialPlayedInCurrentlySession);
    EXPECT_TRUE(data.WasSet);
    EXPECT_EQ(data.InputName, "Ada");
}

} // namespace
} // namespace quadlo::tutorial
