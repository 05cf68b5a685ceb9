/*
 * Converts states, commands and scenes to their text, and states and scenes back again. The
 * reverse lookup compares against Name() for each value of the header's arrays, so a new
 * enumerator needs both a case here and an array entry there.
 */
#include "core/AppStates.h"

namespace quadlo::core {
namespace {

// The match is exact and case-sensitive: "MatchMaking" is a state but "Matchmaking" is not, while
// for scenes it is the other way round. An unknown name, "?" included, gives nullopt.
template <class E, std::size_t N>
std::optional<E> FromName(const std::array<E, N>& all, std::string_view name)
{
    for (E value : all)
        if (Name(value) == name)
            return value;
    return std::nullopt;
}

} // namespace

std::string_view Name(GameState state)
{
    switch (state) {
    case GameState::Invalid: return "Invalid";
    case GameState::Loading: return "Loading";
    case GameState::Tutorial: return "Tutorial";
    case GameState::Menu: return "Menu";
    case GameState::InGame: return "InGame";
    case GameState::MatchMaking: return "MatchMaking";
    case GameState::Splash: return "Splash";
    case GameState::Connecting: return "Connecting";
    case GameState::GameOver: return "GameOver";
    }
    // Reached by a number cast to the enum that has no enumerator, such as 9. Without a default
    // label, compilers can warn about a forgotten case.
    return "?";
}

std::string_view Name(StateCmd cmd)
{
    switch (cmd) {
    case StateCmd::Next: return "Next";
    case StateCmd::SkipTutorial: return "SkipTutorial";
    case StateCmd::LeaveGame: return "LeaveGame";
    case StateCmd::StartMatchmaking: return "StartMatchmaking";
    case StateCmd::ExitMatchmaking: return "ExitMatchmaking";
    }
    return "?";
}

std::string_view Name(Scene scene)
{
    switch (scene) {
    case Scene::Loading: return "Loading";
    case Scene::Tutorial2: return "Tutorial2";
    case Scene::Tutorial3: return "Tutorial3";
    case Scene::Tutorial4: return "Tutorial4";
    case Scene::Tutorial5: return "Tutorial5";
    case Scene::MainMenu: return "MainMenu";
    case Scene::InGame: return "InGame";
    case Scene::Connecting: return "Connecting";
    case Scene::Matchmaking: return "Matchmaking";
    case Scene::GameOver: return "GameOver";
    }
    return "?";
}

std::optional<GameState> GameStateFromName(std::string_view name)
{
    return FromName(AllGameStates, name);
}

std::optional<Scene> SceneFromName(std::string_view name)
{
    return FromName(AllScenes, name);
}

} // namespace quadlo::core
