/*
 * Runs the whole application frame by frame through the Game fixture and checks what survives a
 * restart and what does not. A test brings the game to a state, asks for a restart or pushes
 * platform events, runs frames, then compares recorded state changes, scene names and log lines. A
 * restart takes effect in a later frame, when a new container is built, so references into the old
 * application are used before that frame.
 */
#include "app/Application.h"

#include "core/PromiseUpdater.h"
#include "core/Restart.h"
#include "core/Signals.h"
#include "match/Models.h"
#include "tests/app/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::app {
namespace {

using core::GameState;
using Changes = std::vector<std::string>;
using testing::Game;

void ToMenu(Game& game)
{
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    game.Fire(core::StateNext{});
    ASSERT_EQ(game.State(), GameState::Menu);
}

// The settings screen's replay of the tutorial: clear "tut", restart into Loading 0.05 s later.
TEST(Application, ReplayingTheTutorialRestartsIntoLoadingAndThenTheTutorial)
{
    Game game(true);
    ToMenu(game);
    game.Frames(1);
    // Any value but 0 would do: the check for 0 below then shows that the model was built anew.
    game.Get<match::model::MatchMaking>().CurrentStage = 9;
    core::LocalStoreController::SetTutorialPlayed(false);
    game.Get<core::IPromiseTimer>().WaitFor(0.05).Then([] { core::Restart::DoNow("Loading"); });
    // Drops the changes on the way to the menu, so the list compared below begins with the
    // restart.
    game.changes.clear();

    // Stops at the frame that builds the second container, with 60 frames as the limit if the
    // timer never fires.
    for (int i = 0; i < 60 && game.containersBuilt == 1; ++i)
        game.Frames(1);
    ASSERT_EQ(game.containersBuilt, 2);
    EXPECT_EQ(game.SceneName(), "Loading");
    ASSERT_TRUE(game.RunUntil(GameState::Tutorial));
    EXPECT_EQ(game.changes, (Changes{"Invalid->Loading", "Loading->Tutorial"}));
    game.Frames(1);
    EXPECT_EQ(game.SceneName(), "Tutorial2");
    EXPECT_EQ(game.Get<match::model::MatchMaking>().CurrentStage, 0); // models start afresh

    // A restart neither records the start again nor counts it.
    for (const auto& msg : game.Get<backend::Logging>().OutboxPublic())
        EXPECT_NE(msg.msg, "app-init");
    EXPECT_EQ(game.Get<core::LocalStoreController>().AppStarts(), 1);
}

TEST(Application, TheServicesOfARestartedApplicationHearNothingMore)
{
    Game game(true);
    ToMenu(game);
    core::SignalBus& oldBus = game.Bus();
    auto& oldMachine = game.Machine();
    core::Restart::DoNow("Loading");
    // Fired between the request and the next frame, while the old bus still exists: its machine
    // must stay in Menu.
    oldBus.Fire(core::StateCommand(core::StateCmd::StartMatchmaking));
    EXPECT_EQ(oldMachine.CurrentState(), GameState::Menu);
    game.Frames(1);
    EXPECT_EQ(game.containersBuilt, 2);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    EXPECT_EQ(game.changes.back(), "Loading->Connecting");
}

TEST(Application, ARestartIntoTheErrorSceneTellsThePlayerToUpdate)
{
    Game game(true);
    ASSERT_TRUE(game.RunUntil(GameState::Connecting));
    const auto before = game.changes;
    core::Restart::DoNow("Error");
    game.Frames(3);
    EXPECT_EQ(game.SceneName(), "Error");
    EXPECT_EQ(game.CountLog("Error - please update"), 1);
    EXPECT_EQ(game.CountLog("alert: error: version incompatible, please update"), 1);
    EXPECT_EQ(game.changes, before); // no marker there: no state machine runs
}

TEST(Application, PlatformFocusAndPauseReachTheFocusSignal)
{
    Game game(true);
    game.Frames(2);
    std::string sent;
    auto listen = [&] {
        game.Bus().Subscribe<core::AppFocus>(&sent, [&](const core::AppFocus& s) { sent += s.focus ? '+' : '-'; });
    };
    // Subscribes on the current application's bus, so it has to be called again once a restart has
    // built a new one.
    listen();
    game.platform.PushFocus(true); // the first gain is no news
    game.Frames(1);
    game.platform.PushPause(true);
    game.Frames(1);
    game.platform.PushPause(false);
    game.Frames(1);
    // The first gain adds nothing, the pause adds "-" and the resume adds "+".
    EXPECT_EQ(sent, "-+");

    // The new application after a restart listens as well.
    core::Restart::DoNow("Loading");
    game.Frames(1);
    listen();
    game.platform.PushFocus(false); // the new view starts unfocused, as at launch
    game.platform.PushFocus(true);
    game.platform.PushFocus(false);
    game.Frames(1);
    // After the restart the loss and the first gain add nothing, and the last loss adds one "-" to
    // the earlier "-+".
    EXPECT_EQ(sent, "-+-");
}

} // namespace
} // namespace quadlo::app
