#pragma once

#include "app/Application.h"
#include "core/AppStates.h"
#include "core/Container.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "tests/harness/Ui.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quadlo::platform {
class LinkReceiver;
}

namespace quadlo::harness {

// The whole game on the headless platform, driven by the UI harness: the application with its
// scene registry and installers, a manual clock that moves only with the harness's frames, and
// a device folder of its own (or the caller's, to start the game again on the same device).
//
//   GameUi::Options options;
//   options.server = server.RestUrl();
//   GameUi game(options);
//   game.ui.Run([&]() -> engine::Task {
//       co_await game.UntilState(core::GameState::Menu);
//       ...
//   });
class GameUi {
public:
    struct Options {
        // The REST base URL; the default is a closed loopback port (no server).
        std::string server = "http://127.0.0.1:1";
        // The device folder; empty: a fresh temporary one, removed with the game.
        std::filesystem::path folder;
        // A player who has played the tutorial before (the store says so at start-up).
        bool tutorialPlayed = true;
        // The scene shown at launch, by its registered name ("Start" is the game's own).
        std::string scene = "Start";
        // Changes to the build settings, after the server's URLs are set.
        std::function<void(app::Settings&)> settings;
        // A link the game starts with, and links handed over while it runs (not owned).
        std::vector<std::string> links;
        platform::LinkReceiver* linkReceiver = nullptr;
    };

    explicit GameUi(Options options);
    GameUi() : GameUi(Options{}) {}
    ~GameUi();
    GameUi(const GameUi&) = delete;
    GameUi& operator=(const GameUi&) = delete;

    // Replaces the shown scene with a fresh one of that name now, as the scene loader does at
    // the end of a frame: its node tree is built and its installer runs with a new container.
    void Load(const std::string& scene);
    // The shown scene's name, "" for none.
    std::string Screen() const;
    core::GameState State();
    // Waits until the application is in `state` (a task).
    engine::Task UntilState(core::GameState state);
    engine::Task UntilScreen(std::string scene);

    template <class T>
    T& Get()
    {
        return _app->AppContainer().Resolve<T>();
    }
    // From the shown scene's container; throws UiError between scenes.
    template <class T>
    T& SceneGet()
    {
        return SceneContainer().Resolve<T>();
    }
    core::Container& SceneContainer();
    app::Application& App() { return *_app; }
    const std::filesystem::path& Folder() const { return _folder; }

    // Every accepted state change as "Old->New", in order.
    std::vector<std::string> changes;

private:
    std::unique_ptr<app::Application> Make(const Options& options);

    std::optional<std::filesystem::path> _ownFolder;
    std::filesystem::path _folder;
    platform::HeadlessPlatform _platform{
        {platform::HeadlessPlatform::Clock::Manual, 0, 60, platform::HeadlessPlatform::DefaultDevice()}};
    platform::RecordingHapticDevice _haptics;
    std::unique_ptr<app::Application> _app;

public:
    Ui ui;
};

} // namespace quadlo::harness
