#include "app/WindowRun.h"

#include "app/FrameReport.h"
#include "app/HeadlessRun.h"
#include "app/scenes/art/GeneratedAssets.h"
#include "app/states/StateMachine.h"
#include "app/states/StateMenu.h"
#include "backend/Logging.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Presentation.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/ScreenshotFile.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlPlatform.h"
#include "tutorial/Models.h"
#include "ui/DesktopShareSheet.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace quadlo::app {
namespace {

std::atomic<bool> windowStopSignalled{false};

extern "C" void OnWindowStopSignal(int)
{
    windowStopSignalled = true;
}

const std::string* LogField(const wire::LogMsg& msg, const char* key)
{
    for (const auto& var : msg.vars)
        if (var.k == key)
            return &var.v;
    return nullptr;
}

constexpr double ShotDelaySeconds = 1.0;
// Beside the planned pictures, where F12 leaves its own.
constexpr const char* KeyShotsFolder = "key";

} // namespace

int WindowRun::Run(std::ostream& out, std::ostream& err)
{
    platform::SdlPlatform::Options windowOptions;
    windowOptions.width = _run.width;
    windowOptions.height = _run.height;
    windowOptions.safeTop = _run.safeTop;
    windowOptions.safeBottom = _run.safeBottom;
    windowOptions.vsync = _run.vsync;
    std::unique_ptr<platform::SdlPlatform> window;
    try {
        window = std::make_unique<platform::SdlPlatform>(windowOptions);
    } catch (const platform::SdlPlatform::OpenError& e) {
        err << "quadlo: the game window does not open: " << e.what() << "; run with --headless to play without one\n";
        return 2;
    }
    if (_run.skipTutorial) {
        core::LocalStoreController store(_app.dataFolder);
        store.SetTutorialPlayed(true);
    }

    platform::SdlAudioOutput audio;
    platform::SdlHaptics haptics;
    scenes::art::GeneratedAssets assets;
    _app.audio = &audio;
    Application app(*window, haptics, _app);
    platform::GlRenderer renderer(app.Loop(), *window, assets);

    // Screenshots wait until the frame is resolved, just before it is shown. What a picture
    // shows is read at the end of its UI pass: a state change replaces the scene after that,
    // before the frame is shown, and a report read then would describe the next screen.
    struct Shot {
        double at;
        std::string state;
    };
    std::vector<Shot> shots;
    int shotNumber = 0;
    int keyShotNumber = 0;
    std::string stateName = "Splash";
    bool reached = false;
    bool menuSeen = false;
    const std::string wanted = _run.until ? std::string(core::Name(*_run.until)) : std::string();
    engine::MainLoop& loop = app.Loop();
    auto now = [&loop] { return loop.GetTime().RealTimeSinceStart(); };
    // What the share sheet asked to picture, answered with the saved file.
    std::vector<ui::DesktopShareSheet::Saved> shares;
    bool f12 = false; // the player asked for this frame
    std::size_t dueShots = 0; // the first planned shots that this frame pictures
    nlohmann::json frameReport;
    auto takeFrameReport = [&] {
        f12 = window->TakeScreenshotRequest();
        const double frameTime = now();
        dueShots = static_cast<std::size_t>(
            std::find_if(shots.begin(), shots.end(), [frameTime](const Shot& shot) { return shot.at > frameTime; }) -
            shots.begin());
        if (dueShots == 0 && !(f12 && !_run.screenshots.empty()))
            return;
        std::vector<engine::Node*> roots{&loop.PersistentScene().Root()};
        if (engine::Scene* scene = loop.CurrentScene())
            roots.push_back(&scene->Root());
        frameReport = FrameReport(roots, window->DrawableSize());
    };
    window->OnBeforePresent([&] {
        if (!f12 && dueShots == 0 && shares.empty())
            return;
        const engine::render::Image frame = renderer.ReadFrame();
        if (!shares.empty()) {
            const auto file = platform::NewScreenshotName(platform::ShareFolder());
            const bool saved = platform::SaveScreenshot(file, frame);
            for (auto& done : std::exchange(shares, {}))
                done(saved ? std::optional(file) : std::nullopt);
        }
        // A numbered picture of the folder with what it shows, for tests and reviews.
        auto save = [&](const std::filesystem::path& folder, int& number, const std::string& state) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%03d", ++number);
            const auto file = folder / (std::string(digits) + "-" + state + ".png");
            if (!platform::SaveScreenshot(file, frame))
                return;
            nlohmann::json report = frameReport;
            report["state"] = state;
            // Whether the match shown has ended (its result shows over the field).
            if (core::Container* scene = app.Scenes().SceneContainer();
                scene && scene->IsStarted() && !scene->IsDisposed())
                if (const auto* over = scene->TryResolve<match::model::GameOver>())
                    report["over"] = over->IsGameOver;
            std::ofstream(std::filesystem::path(file).replace_extension(".json")) << report.dump(1) << "\n";
            out << "screenshot: " << file.string() << std::endl;
        };
        if (std::exchange(f12, false)) {
            const auto file = platform::NewScreenshotName(platform::PicturesFolder());
            if (platform::SaveScreenshot(file, frame))
                out << "screenshot: " << file.string() << std::endl;
            // A review run keeps what the key pictured beside the planned pictures.
            if (!_run.screenshots.empty())
                save(_run.screenshots / KeyShotsFolder, keyShotNumber, stateName);
        }
        // Shots planned after the UI pass (by end-of-frame work) wait for the next frame.
        const std::vector<Shot> due(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(dueShots));
        shots.erase(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(dueShots));
        dueShots = 0;
        for (const Shot& shot : due)
            save(_run.screenshots, shotNumber, shot.state);
    });
    auto planShot = [&](const std::string& state) {
        if (!_run.screenshots.empty())
            shots.push_back({now() + ShotDelaySeconds, state});
    };

    app.OnContainerBuilt([&](core::Container& container) {
        shares.clear(); // asked for by the container before
        container.Resolve<ui::DesktopShareSheet>().SetCapture(
            [&](ui::DesktopShareSheet::Saved saved) { shares.push_back(std::move(saved)); });
        container.Resolve<backend::Logging>().SetObserver([&](const wire::LogMsg& msg) {
            if (msg.msg != "state-change")
                return;
            const std::string* from = LogField(msg, "old");
            const std::string* to = LogField(msg, "new");
            out << "state: " << (from ? *from : "?") << " -> " << (to ? *to : "?") << std::endl;
            if (!to)
                return;
            // A state left within its second is pictured as it was left.
            for (Shot& shot : shots)
                if (shot.state == stateName)
                    shot.at = std::min(shot.at, now());
            stateName = *to;
            planShot(*to);
            if (*to == wanted)
                reached = true;
        });
    });

    windowStopSignalled = false;
    std::signal(SIGINT, OnWindowStopSignal);
    std::signal(SIGTERM, OnWindowStopSignal);

    // Inside the frame, while the UI's view of the scenes is current (after the renderer's UI pass).
    loop.AddHook(engine::Phase::RenderUI, [&] {
        window->SetTextInputActive(app.Presentation().Input().IsTextInputActive());
        takeFrameReport();
    });
    if (_run.driver)
        _run.driver->Attach(app, *window);
    app.Start();

    bool timedOut = false;
    std::optional<int> driverStatus;
    std::size_t cubesSeen = 0;
    const core::Container* cubesScene = nullptr;
    std::pair<int, int> tutorialStep{0, 0};
    const engine::MainLoop::RunResult result = loop.Run([&] {
        const auto state = app.AppContainer().Resolve<StateMachine>().CurrentState();
        if (state == core::GameState::Menu && !menuSeen) {
            menuSeen = true;
            if (_run.stage && !_run.driver) {
                out << "window: asking for a match on stage " << *_run.stage << std::endl;
                app.AppContainer().Resolve<StateMenu>().OnStageClick(*_run.stage, "");
            }
        }
        // A picture after every landed cube, and at every step of the tutorial once it rests.
        core::Container* scene = app.Scenes().SceneContainer();
        if (scene && scene->IsStarted() && !scene->IsDisposed())
            if (const auto* tutorial = scene->TryResolve<tutorial::model::Tutorial>())
                if (tutorial->CurrentScene != 0 && !tutorial->Animating) {
                    const std::pair step{tutorial->CurrentScene, tutorial->CurrentStep};
                    if (step != tutorialStep)
                        planShot(stateName);
                    tutorialStep = step;
                }
        if (scene && scene->IsStarted() && !scene->IsDisposed() && scene->TryResolve<match::Camera>()) {
            const std::size_t cubes = scene->Resolve<match::model::Moves>().CurrentMoves().size();
            if (scene != cubesScene)
                cubesScene = scene, cubesSeen = cubes;
            if (cubes > cubesSeen)
                planShot(stateName);
            cubesSeen = cubes;
        }
        if (_run.driver && !driverStatus)
            driverStatus = _run.driver->AfterFrame();
        if (_run.timeoutSeconds > 0 && now() >= _run.timeoutSeconds)
            timedOut = true;
        // The last pictures still come out before the run ends.
        const bool done = reached || driverStatus;
        return (done && shots.empty()) || timedOut || windowStopSignalled;
    });

    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (driverStatus)
        return *driverStatus;
    if (result == engine::MainLoop::RunResult::Stopped)
        return 0; // the window was closed
    if (windowStopSignalled && !reached)
        return 130;
    if (reached)
        return 0;
    if (_run.driver) {
        err << "quadlo: not done within " << _run.timeoutSeconds << " seconds\n";
        return 1;
    }
    if (_run.until) {
        err << "quadlo: state " << wanted << " not reached within " << _run.timeoutSeconds << " seconds\n";
        return 1;
    }
    return 0;
}

} // namespace quadlo::app
