#include "app/Application.h"
#include "app/scenes/art/GeneratedAssets.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace quadlo;
using engine::Node;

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

// A match as the field shows it mid-game: 7 columns of plates on a base, 30 cubes, the hover
// cube and marker, landing dust, the backdrop, and the HUD's panels, labels and button.
void BuildMatch(engine::Scene& scene)
{
    Node& root = scene.Root();
    root.AddChild("Light").AddComponent<engine::render::Light>();
    Node& cameraNode = root.AddChild("MainCamera");
    cameraNode.SetLocalPosition({0.0f, 16.0f, -20.0f});
    engine::render::LookAt(cameraNode, {0.0f, 5.0f, 0.0f});
    auto& camera = cameraNode.AddComponent<engine::render::Camera>();
    camera.SetFieldOfView(50.0f);
    Node& backdrop = cameraNode.AddChild("Backdrop");
    backdrop.SetLocalPosition({0.0f, 0.0f, 90.0f});
    backdrop.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    backdrop.SetLocalScale({120.0f, 200.0f, 1.0f});
    backdrop.AddComponent<engine::render::SpriteRenderer>(engine::render::Picture{"background/air-sky"});

    for (int c = 0; c < 7; ++c) {
        Node& plate = root.AddChild("Plate" + std::to_string(c));
        plate.SetLocalPosition({(c - 3) * 2.4f, 0.0f, 0.0f});
        plate.AddComponent<engine::render::MeshRenderer>("mesh/plate", engine::render::Material{});
        for (int y = 0; y < (c % 2 == 0 ? 5 : 4); ++y) {
            Node& cube = plate.AddChild("Cube" + std::to_string(y));
            cube.SetLocalPosition({0.0f, 2.0f * y + 1.0f, 0.0f});
            engine::render::Material skin;
            skin.texture = (y + c) % 2 ? "cube/cheese" : "cube/saturn";
            cube.AddComponent<engine::render::MeshRenderer>("mesh/" + skin.texture, skin).SetCastsShadow(true);
        }
    }
    Node& marker = root.AddChild("Marker");
    marker.SetLocalPosition({0.0f, 9.0f, 0.0f});
    engine::render::Material wire;
    wire.wireframe = true;
    marker.AddComponent<engine::render::MeshRenderer>("mesh/marker", wire);
    Node& dust = root.AddChild("Dust");
    engine::fx::ParticleSettings settings;
    settings.looping = true;
    settings.rateOverTime = 60.0f;
    auto& particles = dust.AddComponent<engine::fx::ParticleSystem>(settings);
    particles.Emit(40);

    Node& canvasNode = root.AddChild("Canvas");
    canvasNode.AddComponent<engine::ui::Canvas>();
    for (int side = 0; side < 2; ++side) {
        Node& badge = canvasNode.AddChild(side ? "Other" : "Local");
        badge.AddComponent<engine::ui::Element>().Place({side ? 1.0f : 0.0f, 1.0f}, {side ? -40.0f : 40.0f, -140.0f},
                                                        {440, 140}, {side ? 1.0f : 0.0f, 0.5f});
        badge.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/badge"}, glm::vec4(0, 0, 0, 0.4f));
        Node& name = badge.AddChild("Name");
        name.AddComponent<engine::ui::Element>().Stretch(100, 0, 20, 0);
        name.AddComponent<engine::ui::Label>(side ? "Opponent" : "<b>You</b>", 40.0f);
        Node& bar = badge.AddChild("Timer");
        bar.AddComponent<engine::ui::Element>().Place({0.5f, 0.0f}, {0, -20}, {400, 24});
        bar.AddComponent<engine::ui::Image>(engine::render::Picture{}, glm::vec4(1, 0.8f, 0.2f, 1));
    }
    Node& pot = canvasNode.AddChild("Pot");
    pot.AddComponent<engine::ui::Element>().Place({0.5f, 1.0f}, {0, -150}, {300, 100});
    pot.AddComponent<engine::ui::Label>("<b>100</b>", 60.0f);
    Node& menu = canvasNode.AddChild("Menu");
    menu.AddComponent<engine::ui::Element>().Place({1.0f, 0.0f}, {-100, 100}, {120, 120});
    menu.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/menu"});
    menu.AddComponent<engine::ui::Button>();
}

struct Match {
    platform::SdlPlatform window{WindowOptions()};
    engine::MainLoop loop{window};
    engine::render::Presentation presentation{loop};
    engine::Scene scene{"Match"};
    app::scenes::art::GeneratedAssets assets;
    platform::GlRenderer renderer{loop, window, assets};

    Match()
    {
        BuildMatch(scene);
        loop.SetScene(&scene);
        for (int i = 0; i < 5; ++i)
            loop.RunFrame(); // uploads and first-use costs out of the way
    }
};

// Our code's CPU time per frame (walking the scene and the UI, building draws) and, apart, the
// time spent inside the GL driver submitting them and resolving the frame.
void MatchFrameCpuTime(benchmark::State& state)
{
    Match match;
    double ours = 0, driver = 0;
    for (auto _ : state) {
        match.loop.RunFrame();
        const auto& t = match.renderer.LastFrameTimes();
        ours += t.scene + t.ui;
        driver += t.driver;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / frames;
    state.counters["driver_ms"] = 1000.0 * driver / frames;
}
BENCHMARK(MatchFrameCpuTime)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Frames per second at 540 x 960 (items per second), nothing waiting for the display.
void MatchFramesPerSecond(benchmark::State& state)
{
    Match match;
    for (auto _ : state)
        match.loop.RunFrame();
    state.SetItemsProcessed(state.iterations());
    state.counters["samples"] = match.renderer.Samples();
}
BENCHMARK(MatchFramesPerSecond)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
