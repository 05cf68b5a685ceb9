#pragma once

#include "app/Application.h"
#include "app/Settings.h"
#include "app/states/StateMachine.h"
#include "backend/Logging.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/SceneHost.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "tests/core/StoreFixture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::app::testing {

// The whole application on the headless platform with a manual clock of 60 frames a second
// and a fresh device folder, its server unreachable (a closed loopback port). Records every
// state change as "Old->New" and every local log line.
class Game {
public:
    static constexpr int FrameLimit = 600;

    explicit Game(bool tutorialPlayed = false)
    {
        backend::Logging::IsFirstStart = true;
        if (tutorialPlayed) {
            core::LocalStoreController store(folder.Path());
            store.SetTutorialPlayed(true);
        }
        Settings settings;
        settings.SetServer("http://127.0.0.1:1");
        app = std::make_unique<Application>(platform, haptics, Application::Options{settings, folder.Path()});
        app->OnContainerBuilt([this](core::Container& c) {
            ++containersBuilt;
            c.Resolve<backend::Logging>().SetObserver([this](const wire::LogMsg& msg) {
                if (msg.msg == "state-change")
                    changes.push_back(msg.vars.at(2).v + "->" + msg.vars.at(3).v);
            });
        });
        app->Start();
    }

    ~Game() { app.reset(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            app->Loop().RunFrame();
    }

    // Runs frames until the machine is in `state`; false if it is not within FrameLimit frames.
    bool RunUntil(core::GameState state)
    {
        for (int i = 0; i < FrameLimit; ++i) {
            if (Machine().CurrentState() == state)
                return true;
            app->Loop().RunFrame();
        }
        return Machine().CurrentState() == state;
    }

    // Runs frames until `done` holds, for the answers of the network; false after a few seconds
    // of wall time.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app->Loop().RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    core::Container& App() { return app->AppContainer(); }
    template <class T>
    T& Get()
    {
        return App().Resolve<T>();
    }
    StateMachine& Machine() { return Get<StateMachine>(); }
    core::SignalBus& Bus() { return Get<core::SignalBus>(); }
    core::GameState State() { return Machine().CurrentState(); }
    std::string SceneName()
    {
        auto* scene = app->Scenes().CurrentScene();
        return scene ? scene->Name() : "none";
    }

    template <class S>
    void Fire(const S& signal)
    {
        Bus().Fire(signal);
    }

    int CountLog(const std::string& text)
    {
        std::scoped_lock lock(logMutex);
        int count = 0;
        for (const auto& line : log)
            count += line.find(text) != std::string::npos;
        return count;
    }

    std::mutex logMutex;
    std::vector<std::string> log;
    core::log::Capture capture{[this](core::log::Level, const std::string& line) {
        std::scoped_lock lock(logMutex);
        log.push_back(line);
    }};
    core::testing::TempFolder folder;
    platform::HeadlessPlatform platform{
        {platform::HeadlessPlatform::Clock::Manual, 1.0 / 60, 60, platform::HeadlessPlatform::DefaultDevice()}};
    platform::RecordingHapticDevice haptics;
    std::vector<std::string> changes;
    int containersBuilt = 0;
    std::unique_ptr<Application> app;
};

} // namespace quadlo::app::testing
