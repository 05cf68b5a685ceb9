#include "app/scenes/Scenes.h"

#include "app/ConnectingInstaller.h"
#include "app/ConnectingTrouble.h"
#include "app/ErrorSceneInstaller.h"
#include "app/MenuInstaller.h"
#include "app/SceneLoading.h"
#include "app/scenes/AlertPanel.h"
#include "app/scenes/InGameScene.h"
#include "app/scenes/MainMenuScene.h"
#include "app/scenes/MatchScreens.h"
#include "app/scenes/MatchmakingScene.h"
#include "app/scenes/ScreenParts.h"
#include "app/scenes/TutorialScenes.h"
#include "core/SceneState.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"

#include <optional>
#include <string>

namespace quadlo::app::scenes {
namespace {

using core::GameState;

struct Authored {
    std::string_view name;
    std::optional<GameState> marker;
    engine::SceneRegistry::Installer installer;
    void (*content)(engine::Scene&) = nullptr; // the scene's authored node tree
};

// Scenes whose services come with later work bind only their marker for now.
void MarkerOnly(core::Container& container, engine::Scene& scene)
{
    core::SceneState::Bind(container, scene);
}

// Signing in can take a while (a slow network, or none while the login is tried again): say so
// rather than leave the window black.
void BuildConnecting(engine::Scene& scene)
{
    engine::Node& canvas = parts::Canvas(scene.Root(), "ConnectingCanvas", 0);
    engine::Node& screen = parts::Panel(canvas, "ConnectingScreen", glm::vec4(0.07f, 0.09f, 0.16f, 1));
    parts::Text(screen, "Connecting", "Connecting...", 56, {0.5f, 0.5f}, {0, 0}, {1000, 100});
    // Shown by ConnectingTrouble while the server cannot be reached.
    auto& trouble =
        parts::Text(screen, "ConnectingTrouble", ConnectingTrouble::Text, 40, {0.5f, 0.5f}, {0, -110}, {960, 130});
    trouble.SetColor({1.0f, 0.75f, 0.45f, 1.0f});
    trouble.GetNode().SetActive(false);
}

// A too-old build can do nothing but tell the player so.
void BuildError(engine::Scene& scene)
{
    AlertPanel(scene.Root(), ErrorSceneInstaller::AlertName);
}

const Authored Scenes[] = {
    {StartScene, GameState::Splash, &SceneLoading::Install},
    {"Loading", GameState::Loading, &SceneLoading::Install},
    {"Tutorial2", GameState::Tutorial, &TutorialScenes::Install, &TutorialScenes::Build2},
    {"Tutorial3", GameState::Tutorial, &TutorialScenes::Install, &TutorialScenes::Build3},
    {"Tutorial4", GameState::Tutorial, &TutorialScenes::Install, &TutorialScenes::Build4},
    {"Tutorial5", GameState::Tutorial, &TutorialScenes::Install, &TutorialScenes::Build5},
    {"MainMenu", GameState::Menu, &MenuInstaller::Install, &MainMenuScene::Build},
    {"InGame", GameState::InGame, &InGameScene::Install, &MatchScreens::BuildMatchScene},
    {"Connecting", GameState::Connecting, &ConnectingInstaller::Install, &BuildConnecting},
    {"Matchmaking", GameState::MatchMaking, &MatchmakingScene::Install, &MatchmakingScene::Build},
    {"GameOver", GameState::GameOver, &MarkerOnly},
    {ErrorScene, std::nullopt, &ErrorSceneInstaller::Install, &BuildError},
};

} // namespace

void RegisterScenes(engine::SceneRegistry& registry)
{
    for (const auto& scene : Scenes) {
        engine::SceneRegistry::BuildFunction build;
        if (scene.marker || scene.content)
            build = [marker = scene.marker, content = scene.content](engine::Scene& s) {
                if (marker)
                    s.Root().AddChild("SceneState").AddComponent<core::SceneState>(*marker);
                if (content)
                    content(s);
            };
        registry.Register(std::string(scene.name), std::move(build), scene.installer);
    }
}

} // namespace quadlo::app::scenes
