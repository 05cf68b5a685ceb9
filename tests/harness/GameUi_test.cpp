/*
 * Launches the game directly in the matchmaking scene with no server behind it, follows it back to
 * the main menu, and then loads the same scene again by name.
 */
#include "tests/harness/GameUi.h"

#include "core/AppStates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quadlo::harness {
namespace {

using engine::Task;

TEST(GameUi, ASceneLoadedByNameShowsItsScreenAndBeginsItsState)
{
    // No server answers: the search fails and the game goes back to the menu.
    GameUi::Options options;
    options.scene = "Matchmaking";
    GameUi game(options);
    EXPECT_EQ(game.Screen(), "Matchmaking");
    game.ui.Run([&]() -> Task {
        co_await game.ui.Frames(1);
        EXPECT_EQ(game.State(), core::GameState::MatchMaking);
        EXPECT_EQ(game.ui.Text("MatchmakingScreen/Searching"), "Looking for an opponent...");
        EXPECT_FALSE(game.ui.IsShown("BackButton")) << "the way back waits ten seconds";
        co_await game.UntilScreen("MainMenu");
        EXPECT_FALSE(game.ui.IsShown("MatchmakingScreen"));
    });
    // The match is exact, so an extra or repeated transition on the way to the menu fails the
    // test.
    EXPECT_THAT(game.changes, ::testing::ElementsAre("Invalid->MatchMaking", "MatchMaking->Menu"));

    // No frame runs between Load and the checks, so they cover its immediate effect.
    game.Load("Matchmaking");
    EXPECT_EQ(game.Screen(), "Matchmaking");
    EXPECT_TRUE(game.ui.IsShown("MatchmakingScreen"));
}

} // namespace
} // namespace quadlo::harness
