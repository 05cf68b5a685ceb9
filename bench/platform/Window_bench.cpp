#include "app/Application.h"
#include "app/BotPlayer.h"
#include "app/scenes/art/GeneratedAssets.h"
#include "app/states/StateMachine.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "match/Models.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/support/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace quadlo;

platform::SdlPlatform::Options WindowOptions()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SdlPlatform::Options options;
    options.vsync = false;
    options.targetFrameRate = 0;
    return options;
}

// The floor to compare start-up with: a window that clears and shows one frame.
void EmptyWindowFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        platform::SdlPlatform window(WindowOptions());
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window.EndFrame();
    }
}
BENCHMARK(EmptyWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game from nothing to its first drawn frame (the splash): window, renderer with its
// shaders and fonts, the application and its first scene. The menu needs the server: its
// round trips come on top and are not measured here.
void GameFirstFrame(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "quadlo-window-bench";
    for (auto _ : state) {
        platform::SdlPlatform window(WindowOptions());
        platform::RecordingHapticDevice haptics;
        app::scenes::art::GeneratedAssets assets;
        app::Application::Options options;
        options.dataFolder = folder;
        options.settings.SetServer("http://127.0.0.1:9");
        app::Application application(window, haptics, options);
        platform::GlRenderer renderer(application.Loop(), window, assets);
        application.Start();
        application.Loop().RunFrame();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(GameFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game as a player starts it, against a real server on this machine.
struct Game {
    platform::SdlPlatform window{WindowOptions()};
    platform::RecordingHapticDevice haptics;
    app::scenes::art::GeneratedAssets assets;
    app::Application application;
    platform::GlRenderer renderer{application.Loop(), window, assets};

    static app::Application::Options OptionsFor(const std::filesystem::path& data, const std::string& server)
    {
        // The tutorial is played once; a returning player goes to the menu.
        core::LocalStoreController(data).SetTutorialPlayed(true);
        app::Application::Options options;
        options.dataFolder = data;
        options.settings.SetServer(server);
        return options;
    }
    Game(const std::filesystem::path& data, const std::string& server)
        : application(window, haptics, OptionsFor(data, server))
    {}

    app::StateMachine& States() { return application.AppContainer().Resolve<app::StateMachine>(); }
    bool Shows(core::GameState state, const char* scene)
    {
        const engine::Scene* current = application.Loop().CurrentScene();
        return States().CurrentState() == state && current && current->Name() == scene;
    }
    // Frames until `done`; false when a minute passes first.
    template <typename Done>
    bool RunUntil(Done done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            application.Loop().RunFrame();
        }
        return true;
    }
};

quadlo::testing::ServerProcess& Server()
{
    static quadlo::testing::ServerProcess server([] {
        quadlo::testing::ServerProcess::Options options;
        // The server's bot answers at once; the player's turn never runs out while frames are timed.
        options.args = {"--bot-after", "1", "--warm-up", "1", "--move-time-ms", "3600000", "--register-burst", "100"};
        options.testClock = false;
        options.logLevel = "info"; // it names its port at this level
        options.threads = 2;
        return options;
    }());
    return server;
}

// From nothing to the home menu drawn: the window, the renderer, the application, the server's
// round trips (time, login or registration, profile, the catalogues' checks) and the menu scene.
// Argument 0: a returning player, whose account is stored; 1: a first start, which registers.
void GameTimeToMenu(benchmark::State& state)
{
    const bool fresh = state.range(0) == 1;
    const auto folder = std::filesystem::temp_directory_path() / "quadlo-window-bench-menu";
    std::filesystem::remove_all(folder);
    if (!fresh) {
        Game game(folder, Server().RestUrl());
        game.application.Start();
        if (!game.RunUntil([&] { return game.Shows(core::GameState::Menu, "MainMenu"); }))
            state.SkipWithError("the menu does not come");
    }
    double local = 0, online = 0;
    for (auto _ : state) {
        if (fresh)
            std::filesystem::remove_all(folder);
        const auto start = std::chrono::steady_clock::now();
        Game game(folder, Server().RestUrl());
        game.application.Start();
        if (!game.RunUntil([&] { return game.States().CurrentState() == core::GameState::Connecting; }))
            break;
        const auto connecting = std::chrono::steady_clock::now();
        if (!game.RunUntil([&] { return game.Shows(core::GameState::Menu, "MainMenu"); })) {
            state.SkipWithError("the menu does not come");
            break;
        }
        game.application.Loop().RunFrame(); // the menu drawn
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        local += std::chrono::duration<double, std::milli>(connecting - start).count();
        online += std::chrono::duration<double, std::milli>(end - connecting).count();
    }
    // Before the first request (splash and loading), and from there on (the server's round trips
    // with the menu scene built while they run).
    state.counters["to_connecting_ms"] = local / static_cast<double>(state.iterations());
    state.counters["connecting_to_menu_ms"] = online / static_cast<double>(state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(GameTimeToMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The real match on the first stage, as the game builds it (field, cubes with their skins,
// markers, backdrop, decoration, dust, HUD), played by the bot until the board holds
// CubesOnBoard cubes; then the bot holds its drop and its turn runs on while frames are timed.
constexpr std::size_t CubesOnBoard = 12;

struct Match {
    Game game;
    app::BotPlayer bot;
    std::ostringstream botLog;
    std::string error;

    static std::filesystem::path Folder()
    {
        return std::filesystem::temp_directory_path() / "quadlo-window-bench-match";
    }
    std::size_t Cubes()
    {
        core::Container* scene = game.application.Scenes().SceneContainer();
        if (!scene || !scene->IsStarted() || scene->IsDisposed() || !scene->TryResolve<match::model::Moves>())
            return 0;
        return scene->Resolve<match::model::Moves>().CurrentMoves().size();
    }
    bool Over()
    {
        core::Container* scene = game.application.Scenes().SceneContainer();
        return scene && scene->TryResolve<match::model::GameOver>() &&
            scene->Resolve<match::model::GameOver>().IsGameOver;
    }

    Match() : game((std::filesystem::remove_all(Folder()), Folder()), Server().RestUrl()), bot({1000, 0}, botLog)
    {
        bot.SetDropGate([this](int) { return Cubes() < CubesOnBoard; });
        bot.Attach(game.application, game.window);
        game.application.Start();
        // A match that ends before the board is full enough is played again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const bool ready = game.RunUntil([&] {
                bot.AfterFrame();
                return (game.Shows(core::GameState::InGame, "InGame") && Cubes() >= CubesOnBoard && !Over()) ||
                    game.States().CurrentState() == core::GameState::GameOver;
            });
            if (!ready)
                break;
            if (game.States().CurrentState() == core::GameState::InGame) {
                game.window.SetTargetFrameRate(0);
                for (int i = 0; i < 30; ++i)
                    game.application.Loop().RunFrame(); // the last cube landed, its dust settling
                return;
            }
            game.RunUntil([&] {
                bot.AfterFrame();
                return game.States().CurrentState() != core::GameState::GameOver;
            });
        }
        error = "no match with " + std::to_string(CubesOnBoard) + " cubes on the board";
    }
    ~Match() { std::filesystem::remove_all(Folder()); }
};

// Our code's CPU time per frame (walking the scene and the UI, building draws) and, apart, the
// time spent inside the GL driver submitting them and resolving the frame.
void MatchFrameCpuTime(benchmark::State& state)
{
    Match match;
    if (!match.error.empty()) {
        state.SkipWithError(match.error.c_str());
        return;
    }
    double ours = 0, driver = 0;
    for (auto _ : state) {
        match.game.application.Loop().RunFrame();
        const auto& t = match.game.renderer.LastFrameTimes();
        ours += t.scene + t.ui;
        driver += t.driver;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / frames;
    state.counters["driver_ms"] = 1000.0 * driver / frames;
    state.counters["cubes"] = static_cast<double>(match.Cubes());
}
BENCHMARK(MatchFrameCpuTime)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Frames per second at 540 x 960 (items per second), nothing waiting for the display.
void MatchFramesPerSecond(benchmark::State& state)
{
    Match match;
    if (!match.error.empty()) {
        state.SkipWithError(match.error.c_str());
        return;
    }
    for (auto _ : state)
        match.game.application.Loop().RunFrame();
    state.SetItemsProcessed(state.iterations());
    state.counters["samples"] = match.game.renderer.Samples();
    state.counters["cubes"] = static_cast<double>(match.Cubes());
}
BENCHMARK(MatchFramesPerSecond)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
