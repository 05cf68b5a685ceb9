#pragma once

// The whole application on the headless platform against a given server, on a device folder
// that outlives it, so that a test can close the game and start it again like a player does.

#include "app/Application.h"
#include "app/states/StateMachine.h"
#include "core/Container.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::match::testing {

class Client {
public:
    // `restUrl`: the server; `folder`: the device folder, kept by the caller.
    Client(const std::string& restUrl, const std::filesystem::path& folder);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // One frame after `seconds` more of the frame clock (each frame moves it 1/60 s).
    void Pass(double seconds);
    // Frames until `done` holds; false after a few seconds of waiting for the network.
    bool RunUntil(const std::function<bool()>& done);
    bool RunUntil(core::GameState state);

    template <class T>
    T& Get()
    {
        return _app->AppContainer().Resolve<T>();
    }
    core::GameState State() { return Get<app::StateMachine>().CurrentState(); }
    // The current scene's container, or null between scenes.
    core::Container* Scene();

    // Every accepted state change as "Old->New".
    std::vector<std::string> changes;

private:
    platform::HeadlessPlatform _platform{
        {platform::HeadlessPlatform::Clock::Manual, 1.0 / 60, 60, platform::HeadlessPlatform::DefaultDevice()}};
    platform::RecordingHapticDevice _haptics;
    std::unique_ptr<app::Application> _app;
};

} // namespace quadlo::match::testing
