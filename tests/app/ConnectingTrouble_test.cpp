#include "app/ConnectingTrouble.h"

#include "core/AppStates.h"
#include "engine/Task.h"
#include "tests/harness/GameUi.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app {
namespace {

using engine::Task;

// A player whose server cannot be reached learns so on the connecting screen instead of watching
// "Connecting..." without end; the sign-in goes on trying meanwhile.
TEST(ConnectingTrouble, AServerThatCannotBeReachedIsToldUnderConnecting)
{
    harness::GameUi::Options options;
    options.server = "http://127.0.0.1:1"; // nothing listens there
    harness::GameUi game(options);
    game.ui.Run([&]() -> Task {
        co_await game.UntilScreen("Connecting");
        EXPECT_TRUE(game.ui.IsShown("Connecting"));
        co_await game.ui.UntilShown("ConnectingTrouble");
        EXPECT_EQ(game.ui.Text("ConnectingTrouble"), ConnectingTrouble::Text);
        EXPECT_EQ(game.State(), core::GameState::Connecting);
    });
}

} // namespace
} // namespace quadlo::app
