#include "app/scenes/Scenes.h"

#include "core/AppStates.h"
#include "core/SceneState.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"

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
        if (marker) {
            EXPECT_EQ(marker->sceneState, *c.marker);
        }
    }
    for (auto scene : core::AllScenes)
        EXPECT_TRUE(registry.Has(core::Name(scene))) << core::Name(scene);
}

} // namespace
} // namespace quadlo::app::scenes
