#pragma once

#include <filesystem>

namespace quadlo::core {
class SceneHost;
}
namespace quadlo::engine {
class IAudioOutput;
class IHapticDevice;
class MainLoop;
namespace render {
class Presentation;
}
} // namespace quadlo::engine

namespace quadlo::app {

struct Settings;

// What the application-wide container receives from outside it: the frame loop with its
// platform, where scenes are shown, the build settings, the device folder and the devices.
// All of it outlives every application-wide container of the run.
struct Runtime {
    engine::MainLoop& loop;
    engine::render::Presentation& presentation; // input to the UI tree, animation steps
    core::SceneHost& scenes;
    const Settings& settings;
    std::filesystem::path dataFolder;
    engine::IHapticDevice& haptics;
    engine::IAudioOutput* audio = nullptr; // the sound card; none: every scene stays silent
};

} // namespace quadlo::app
