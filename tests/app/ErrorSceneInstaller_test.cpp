/*
 * Restarts a running game into its error scene and checks the alert shown there: its texts, its
 * single button and the ways to answer it. Both tests wait for the connecting state before they
 * ask for the restart, then answer the alert through the UI as a player would. The main loop's
 * stop request is what tells them that the game ends.
 */
#include "app/ErrorSceneInstaller.h"

#include "core/Restart.h"
#include "engine/MainLoop.h"
#include "engine/ui/Input.h"
#include "tests/harness/GameUi.h"

#include <gtest/gtest.h>

namespace quadlo::app {
namespace {

using engine::Task;
using harness::GameUi;

TEST(ErrorSceneInstaller, TheRestartedGameShowsTheUpdateAlertInTheWindowAndItsButtonEndsTheGame)
{
    GameUi game;
    game.ui.Run([&]() -> Task {
        co_await game.UntilState(core::GameState::Connecting);
        core::Restart::DoNow("Error"); // what an answer 426 does
        co_await game.UntilScreen("Error");
        co_await game.ui.UntilShown("ErrorAlert/Backdrop/Frame");
        EXPECT_EQ(game.ui.Text("ErrorAlert/Backdrop/Frame/Title"), "error");
        EXPECT_EQ(game.ui.Text("ErrorAlert/Backdrop/Frame/Message"), "version incompatible, please update");
        EXPECT_EQ(game.ui.Text("ErrorAlert/Backdrop/Frame/Buttons/Choice0"), "OK");
        EXPECT_FALSE(game.ui.IsShown("ErrorAlert/Backdrop/Frame/Buttons/Choice1")) << "one button only";

        // The alert stays until answered and takes the taps beside its frame.
        co_await game.ui.Seconds(10);
        co_await game.ui.TapAt({5, 5});
        EXPECT_TRUE(game.ui.IsShown("ErrorAlert/Backdrop/Frame"));
        EXPECT_FALSE(game.App().Loop().StopRequested());

        co_await game.ui.Tap("ErrorAlert/Backdrop/Frame/Buttons/Choice0");
        EXPECT_TRUE(game.App().Loop().StopRequested()) << "OK ends the game";
        EXPECT_FALSE(game.ui.IsShown("ErrorAlert/Backdrop/Frame"));
    });
}

TEST(ErrorSceneInstaller, EnterSpaceOrEscapeAnswerTheAlertAsItsOneButtonDoes)
{
    // An answer leaves the loop asked to stop, so each key needs a game of its own.
    for (const auto key : {engine::ui::Key::Enter, engine::ui::Key::Space, engine::ui::Key::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        GameUi game;
        game.ui.Run([&]() -> Task {
            co_await game.UntilState(core::GameState::Connecting);
            core::Restart::DoNow("Error");
            co_await game.ui.UntilShown("ErrorAlert/Backdrop/Frame");
            co_await game.ui.Press(engine::ui::Key::Left); // not an answer
            // Checked before the real key is pressed, so that a stop seen afterwards can only come
            // from that key.
            EXPECT_FALSE(game.App().Loop().StopRequested());
            co_await game.ui.Press(key);
            EXPECT_TRUE(game.App().Loop().StopRequested());
        });
    }
}

} // namespace
} // namespace quadlo::app
