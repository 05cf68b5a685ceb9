/*
 * Checks that the registry builds the scenes by name, each with the state marker expected of it,
 * and then watches the connecting screen of a game that gets no answer. The first test needs only
 * a registry; the second runs a whole game through the UI harness.
 */
#include "app/scenes/Scenes.h"

#include "core/AppStates.h"
#include "core/SceneState.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"
#include "tests/harness/GameUi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quadlo::app::scenes {
namespace {

using core::GameState;

TEST(Scenes, EverySceneIsRegisteredWithTheMarkerOfItsState)
{
    engine::SceneRegistry registry;
    RegisterScenes(registry);
    struct Case {
        std::string name;
        std::optional<GameState> marker;
    };
    // Several scenes may share one state, as the four tutorial scenes do. Error belongs to no
    // state, so it must carry no marker at all.
    const Case cases[] = {
        {"Start", GameState::Splash},          {"Loading", GameState::Loading},
        {"Tutorial2", GameState::Tutorial},    {"Tutorial3", GameState::Tutorial},
        {"Tutorial4", GameState::Tutorial},    {"Tutorial5", GameState::Tutorial},
        {"MainMenu", GameState::Menu},         {"InGame", GameState::InGame},
        {"Connecting", GameState::Connecting}, {"Matchmaking", GameState::MatchMaking},
        {"GameOver", GameState::GameOver},     {"Error", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(registry.Has(c.name));
        auto scene = registry.Build(c.name);
        auto* marker = scene->FindComponent<core::SceneState>();
        ASSERT_EQ(marker != nullptr, c.marker.has_value());
        // A missing marker gets this far only where none is expected, for the assertion above has
        // compared both sides.
        if (marker) {
            EXPECT_EQ(marker->sceneState, *c.marker);
        }
    }
    // Catches a scene that is listed in AllScenes but is neither registered nor named in the table
    // above.
    for (auto scene : core::AllScenes)
        EXPECT_TRUE(registry.Has(core::Name(scene))) << core::Name(scene);
}

TEST(Scenes, TheConnectingScreenSaysSoWhileNoServerAnswers)
{
    // No server: the registration fails and is tried again, the screen stays.
    harness::GameUi game;
    game.ui.Run([&]() -> engine::Task {
        co_await game.UntilState(GameState::Connecting);
        co_await game.ui.Seconds(12);
        EXPECT_EQ(game.State(), GameState::Connecting);
        EXPECT_EQ(game.ui.Text("ConnectingScreen/Connecting"), "Connecting...");
        EXPECT_THAT(game.ui.VisibleTexts(), ::testing::Contains("Connecting..."));
    });
}

} // namespace
} // namespace quadlo::app::scenes
