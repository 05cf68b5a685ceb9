#pragma once

// The application's states, the commands that move between them, and its scenes.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quadlo::core {

enum class GameState : std::int32_t {
    Invalid = 0, // before the first command
    Loading = 1,
    Tutorial = 2,
    Menu = 3,
    InGame = 4,
    MatchMaking = 5,
    Splash = 6,
    Connecting = 7,
    GameOver = 8,
};

enum class StateCmd : std::int32_t {
    Next = 0,
    SkipTutorial = 1,
    LeaveGame = 2,
    StartMatchmaking = 3,
    ExitMatchmaking = 4,
};

// A scene is loaded by its enumerator's text.
enum class Scene : std::int32_t {
    Loading = 0,
    Tutorial2 = 1,
    Tutorial3 = 2,
    Tutorial4 = 3,
    Tutorial5 = 4,
    MainMenu = 5,
    InGame = 6,
    Connecting = 7,
    Matchmaking = 8,
    GameOver = 9,
};

inline constexpr std::array AllGameStates{
    GameState::Invalid,     GameState::Loading, GameState::Tutorial,   GameState::Menu,     GameState::InGame,
    GameState::MatchMaking, GameState::Splash,  GameState::Connecting, GameState::GameOver,
};

inline constexpr std::array AllStateCmds{
    StateCmd::Next, StateCmd::SkipTutorial, StateCmd::LeaveGame, StateCmd::StartMatchmaking, StateCmd::ExitMatchmaking,
};

inline constexpr std::array AllScenes{
    Scene::Loading,  Scene::Tutorial2, Scene::Tutorial3,  Scene::Tutorial4,   Scene::Tutorial5,
    Scene::MainMenu, Scene::InGame,    Scene::Connecting, Scene::Matchmaking, Scene::GameOver,
};

// The enumerator's text ("MainMenu"); "?" for a value outside the enumeration.
std::string_view Name(GameState state);
std::string_view Name(StateCmd cmd);
std::string_view Name(Scene scene);

std::optional<GameState> GameStateFromName(std::string_view name);
std::optional<Scene> SceneFromName(std::string_view name);

} // namespace quadlo::core
