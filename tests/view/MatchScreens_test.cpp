/*
 * Plays whole online matches through the game's own screens, against a server process and a second
 * player driven from the test. Each test is a coroutine handed to the UI harness: it awaits a
 * state, a screen or a text, then taps or lets the opponent act, while the harness runs frames in
 * between. The device has to be polling for a match before the opponent is created, so that the
 * two are paired with each other. State transitions gathered in the game's change list are checked
 * once the coroutine has finished.
 */
#include "app/scenes/MatchScreens.h"

#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/harness/GameUi.h"
#include "tests/match/OnlineMatchFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quadlo::app::scenes {
namespace {

using core::GameState;
using engine::Task;
using harness::GameUi;
using match::testing::Opponent;
using match::testing::ServerProcess;
using ::testing::Contains;

// The game of a player who has played the tutorial, against the server.
GameUi::Options Against(const ServerProcess& server)
{
    GameUi::Options options;
    options.server = server.RestUrl();
    return options;
}

TEST(MatchScreens, AMatchRunsFromTheWaitingScreenThroughItsResultAndAVideoBackToTheMenu)
{
    ServerProcess server(match::testing::ServerOptions());
    GameUi game(Against(server));
    harness::Ui& ui = game.ui;
    ui.Run([&]() -> Task {
        co_await game.UntilState(GameState::Menu);
        // Read before the stage is clicked and the stake leaves the account, so the sum at the end
        // is measured from the untouched balance.
        const std::int64_t gold = game.Get<backend::model::Resources>().Gold;
        game.Get<app::StateMenu>().OnStageClick(0, "");
        co_await ui.Until([&] { return game.Get<match::MatchMaking>().IsPolling(); }, "the search for an opponent");
        EXPECT_TRUE(ui.IsShown("BlurredPlayer")) << "a placeholder waits for the opponent";

        Opponent rival(server, "Rival");
        // A non-empty answer tells that the opponent has been matched; the device itself learns of
        // it only with its own next poll, hence the wait of one poll interval below.
        EXPECT_FALSE(rival.Poll().empty());
        co_await ui.Seconds(match::MatchMaking::PollIntervalSeconds);
        // The opponent's badge replaces the placeholder.
        co_await ui.UntilShown("MatchmakingScreen/OtherPlayer");
        EXPECT_EQ(game.State(), GameState::MatchMaking) << "while the stakes fly into the pot";
        co_await game.UntilState(GameState::InGame); // the waiting screen moves on by itself
        co_await game.UntilScreen("InGame"); // built at the end of the frame that entered the state
        auto& serverGame = game.SceneGet<match::model::ServerGameInfo>();
        // Entering the state and building the screen do not yet bring the server's record, so an
        // empty game id means it has not arrived.
        co_await ui.Until([&] { return !serverGame.GameInfo.gameid.empty(); }, "the match's record");
        EXPECT_TRUE(ui.IsShown("MenuButton"));
        co_await ui.UntilText("InGameScreen/Pot", "100"); // both stakes of stage 0
        EXPECT_EQ(ui.Text("OtherPlayer/Name"), "Rival");
        server.Advance(std::chrono::seconds(2));
        // A move each, so that giving up is a win and not a match called off.
        const auto device = "/user/" + core::LocalStoreController::UniqueUserId();
        // The device's move is sent straight to the server under its own user id and session
        // token, without going through the board's controls.
        EXPECT_EQ(server.Http("GET", device + "/game/move?v=0", "", core::LocalStoreController::SessionToken()).status,
                  200);
        EXPECT_EQ(rival.Move(1), 200);
        // The opponent gives up on the server; the device has to find out by itself, which the
        // next wait covers.
        EXPECT_EQ(rival.GiveUp(), 200);
        co_await ui.UntilShown("PlayerLeft");
        EXPECT_EQ(ui.Text("PlayerLeft"), "You win!\nYour opponent left.");
        // With the match decided there is nothing left to give up, so the way into the match menu
        // is gone.
        EXPECT_FALSE(ui.IsShown("MenuButton"));
        co_await game.UntilState(GameState::GameOver); // the result leaves the match after its time
        EXPECT_FALSE(ui.IsShown("InGameScreen")) << "the match overlay gives way to the game-over screen";

        co_await ui.UntilShown("Boost");
        // After a win the screen offers the boost and not the recovery.
        EXPECT_FALSE(ui.IsShown("Recover"));
        co_await ui.Tap("Boost");
        // The desktop's video, watched to its end and closed.
        co_await ui.UntilText("AdVideo/Status", "Reward earned! Close the video to collect it.");
        co_await ui.Tap("AdVideo/CloseButton");
        auto& resources = game.Get<backend::model::Resources>();
        // The win's 50 and the video's 50 % of the stake, credited by the server.
        co_await ui.Until([&] { return resources.Gold == gold + 50 + 25; }, "the win and the video's gold");

        co_await ui.Tap("QuitButton");
        co_await game.UntilState(GameState::Menu);
    });
    // The change list keeps transitions that a state check between two frames could miss.
    EXPECT_THAT(game.changes, Contains("MatchMaking->InGame"));
    EXPECT_THAT(game.changes, Contains("InGame->GameOver"));
    EXPECT_THAT(game.changes, Contains("GameOver->Menu"));
}

TEST(MatchScreens, GivingUpFromTheMatchMenuLosesTheMatchOnTheServer)
{
    ServerProcess server(match::testing::ServerOptions());
    GameUi game(Against(server));
    harness::Ui& ui = game.ui;
    ui.Run([&]() -> Task {
        co_await game.UntilState(GameState::Menu);
        game.Get<app::StateMenu>().OnStageClick(0, "");
        co_await ui.Until([&] { return game.Get<match::MatchMaking>().IsPolling(); }, "the search for an opponent");
        Opponent rival(server, "Rival");
        EXPECT_FALSE(rival.Poll().empty());
        // One poll interval lets the device's next request pick up the match that the opponent's
        // poll has already been told of.
        co_await ui.Seconds(match::MatchMaking::PollIntervalSeconds);
        co_await game.UntilState(GameState::InGame);
        co_await ui.UntilShown("MenuButton");
        // The give-up menu starts closed and opens only with the tap below.
        EXPECT_FALSE(ui.IsShown("Menu"));
        server.Advance(std::chrono::seconds(2));
        // A move each, so that giving up loses the match and does not call it off.
        const auto device = "/user/" + core::LocalStoreController::UniqueUserId();
        EXPECT_EQ(server.Http("GET", device + "/game/move?v=0", "", core::LocalStoreController::SessionToken()).status,
                  200);
        EXPECT_EQ(rival.Move(1), 200);

        co_await ui.Tap("MenuButton");
        EXPECT_EQ(ui.Text("Menu/Title"), "Give up this match?");
        EXPECT_EQ(ui.Text("Menu/Note"), "Your stake goes to your opponent.");
        co_await ui.Tap("GiveupButton");
        // Checked straight after the tap, with no wait between, because the spinner only stands
        // until the server's answer is in.
        EXPECT_TRUE(ui.IsShown("GiveupSpinner")) << "the give-up is on its way";
        co_await ui.UntilText("Loose", "You lose");
        EXPECT_FALSE(ui.IsShown("Menu")) << "the end of the match closes the menu";
        EXPECT_FALSE(ui.IsShown("MenuButton"));
        // Asks the server through the opponent's account, so this does not rest on what the
        // device's screen claims.
        EXPECT_TRUE(rival.Game().gameover.over) << "the server ended the match";
        co_await game.UntilState(GameState::GameOver);
    });
    EXPECT_THAT(game.changes, Contains("InGame->GameOver"));
}

// No opponent is ever created here, so the search cannot succeed and leaving is the only way on.
TEST(MatchScreens, AWaitWithoutOpponentOffersTheWayBackAfterTenSeconds)
{
    ServerProcess server(match::testing::ServerOptions());
    GameUi game(Against(server));
    harness::Ui& ui = game.ui;
    ui.Run([&]() -> Task {
        co_await game.UntilState(GameState::Menu);
        game.Get<app::StateMenu>().OnStageClick(0, "");
        co_await game.UntilState(GameState::MatchMaking);
        co_await ui.UntilShown("MatchmakingScreen");
        EXPECT_FALSE(ui.IsShown("BackButton"));
        // The button is still hidden after nine seconds on the waiting screen; the open wait that
        // follows covers the rest, so the test does not depend on the exact frame.
        co_await ui.Seconds(9);
        EXPECT_FALSE(ui.IsShown("BackButton"));
        co_await ui.UntilShown("BackButton");
        co_await ui.Tap("BackButton");
        co_await game.UntilState(GameState::Menu);
    });
    EXPECT_THAT(game.changes, Contains("MatchMaking->Menu"));
}

} // namespace
} // namespace quadlo::app::scenes
