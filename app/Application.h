#pragma once

#include "app/Settings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::core {
class Container;
class SceneHost;
} // namespace quadlo::core
namespace quadlo::engine {
class IAudioOutput;
class IHapticDevice;
class IPlatform;
class MainLoop;
class SceneRegistry;
namespace render {
class Presentation;
}
} // namespace quadlo::engine
namespace quadlo::platform {
class LinkReceiver;
}

namespace quadlo::app {

struct Runtime;

// The running game: the frame loop, the scenes, and the application-wide container that a
// full restart replaces. One per process (it answers core::Restart while it lives).
// Main thread only.
class Application {
public:
    struct Options {
        Settings settings;
        std::filesystem::path dataFolder; // the device store's folder
        std::string startScene = "Start";
        // The sound card, outliving the application; none: silent.
        engine::IAudioOutput* audio = nullptr;
        // Links the game is opened with (a player's profile link), handled as deep links.
        std::vector<std::string> links{};
        // Links that later starts of the game hand over, opened as they arrive; outlives the
        // application. None: only the links above.
        platform::LinkReceiver* linkReceiver = nullptr;
    };

    // The platform and the haptic device must outlive the application.
    Application(engine::IPlatform& platform, engine::IHapticDevice& haptics, Options options);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Builds the application-wide container and shows the start-up scene; call once.
    void Start();

    // Each time an application-wide container has been built and started (at Start and after
    // every restart), before its first frame.
    void OnContainerBuilt(std::function<void(core::Container&)> callback);

    // What core::Restart::DoNow does: the current application-wide services stop receiving
    // signals, ticks and tasks at once; at the end of the frame they are destroyed with the
    // scene, a new container is built and `scene` is shown.
    void RestartInto(const std::string& scene);

    engine::MainLoop& Loop() { return *_loop; }
    core::Container& AppContainer() { return *_app; }
    core::SceneHost& Scenes() { return *_scenes; }
    engine::render::Presentation& Presentation() { return *_presentation; }

private:
    void Build();
    void Tick(core::Container* container);
    void PassOnLinks();

    Options _options;
    engine::IHapticDevice& _haptics;
    std::unique_ptr<engine::MainLoop> _loop;
    std::unique_ptr<engine::render::Presentation> _presentation;
    std::unique_ptr<engine::SceneRegistry> _registry;
    std::unique_ptr<core::SceneHost> _scenes;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<core::Container> _app;
    std::vector<std::function<void(core::Container&)>> _onBuilt;
    bool _restarting = false;
};

} // namespace quadlo::app
