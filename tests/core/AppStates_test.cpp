#include "core/AppStates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quadlo::core {
namespace {

TEST(AppStates, SceneNamesAreTheTextsScenesAreLoadedBy)
{
    struct Case {
        Scene scene;
        const char* name;
    };
    const Case cases[] = {
        {Scene::Loading, "Loading"},         {Scene::Tutorial2, "Tutorial2"}, {Scene::Tutorial5, "Tutorial5"},
        {Scene::MainMenu, "MainMenu"},       {Scene::InGame, "InGame"},       {Scene::Connecting, "Connecting"},
        {Scene::Matchmaking, "Matchmaking"}, {Scene::GameOver, "GameOver"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Name(k.scene), k.name);
        EXPECT_EQ(SceneFromName(k.name), k.scene);
    }
    EXPECT_EQ(SceneFromName("Error"), std::nullopt);
    EXPECT_EQ(SceneFromName("mainmenu"), std::nullopt);
}

TEST(AppStates, EveryValueHasItsOwnName)
{
    std::set<std::string> states, scenes, commands;
    for (GameState s : AllGameStates) {
        states.emplace(Name(s));
        EXPECT_EQ(GameStateFromName(Name(s)), s);
    }
    for (Scene s : AllScenes)
        scenes.emplace(Name(s));
    for (StateCmd c : AllStateCmds)
        commands.emplace(Name(c));

    EXPECT_EQ(states.size(), AllGameStates.size());
    EXPECT_EQ(scenes.size(), AllScenes.size());
    EXPECT_EQ(commands.size(), AllStateCmds.size());
    EXPECT_FALSE(states.contains("?"));
    EXPECT_EQ(Name(static_cast<GameState>(99)), "?");
}

} // namespace
} // namespace quadlo::core
