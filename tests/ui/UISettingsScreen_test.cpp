/*
 * Opens the settings in a full game against a server process and checks that a switch is stored,
 * and that the tutorial can be started again. The sound test starts the game twice on one device
 * folder, since the folder is what carries the setting from one run to the next.
 */
#include "ui/UISettingsScreen.h"

#include "core/AppStates.h"
#include "core/LocalStoreController.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using quadlo::testing::ServerProcess;

TEST(UISettingsScreen, SoundTurnedOffIsStoredAtOnceAndShownSoOnTheNextStart)
{
    ServerProcess server;
    // Shared by both passes. Each game is destroyed at the end of its pass, so the second reads
    // what the first stored, and the folder can be removed after the loop.
    const std::filesystem::path folder = testing::DeviceFolder();
    for (bool first : {true, false}) {
        GameUi::Options options = testing::Against(server);
        options.folder = folder;
        GameUi game(options);
        game.ui.Run([&]() -> Task {
            co_await testing::UntilHome(game);
            EXPECT_FALSE(game.ui.IsShown("SettingsScreen"));
            co_await game.ui.Tap("HomeMenu/SettingsButton");
            EXPECT_EQ(game.ui.Text("SettingsScreen/Version"), "Version 1.0.0 (203)\n2026 Quadlo. All rights reserved.");
            // On in the first pass, which then turns it off; off in the second, which just looks.
            EXPECT_EQ(game.ui.IsShown("SoundToggle/On"), first) << "the stored state";
            EXPECT_TRUE(game.ui.IsShown("VibraToggle/On"));
            if (first) {
                co_await game.ui.Tap("SoundToggle");
                EXPECT_FALSE(game.Get<core::LocalStoreController>().SoundEnabled()) << "stored at once";
                // The two switches are stored apart: turning off the sound leaves vibration on.
                EXPECT_TRUE(game.Get<core::LocalStoreController>().VibrationEnabled());
            }
            co_await game.ui.Tap("SettingsScreen/Safe/Frame/CloseButton");
            co_await game.ui.UntilHidden("SettingsScreen");
        });
    }
    std::filesystem::remove_all(folder);
}

TEST(UISettingsScreen, ReplayingTheTutorialRestartsIntoItForAPlayerWhoFinishedIt)
{
    ServerProcess server;
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("HomeMenu/SettingsButton");
        co_await game.ui.Tap("TutorialButton");
        co_await game.UntilState(core::GameState::Tutorial);
    });
    // Entering the tutorial is not enough; the stored mark of having played it has to be cleared
    // too.
    EXPECT_FALSE(core::LocalStoreController::TutorialPlayed());
}

} // namespace
} // namespace quadlo::ui
