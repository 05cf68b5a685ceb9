/*
 * Starts the whole application for a test and drives its frames. The constructor prepares the
 * device folder, hooks into the log and starts the app; after that nothing moves until the test
 * calls Pass or RunUntil.
 */
#include "tests/match/ClientFixture.h"

#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "engine/MainLoop.h"

#include <chrono>
#include <thread>

namespace quadlo::match::testing {

Client::Client(const std::string& restUrl, const std::filesystem::path& folder)
{
    backend::Logging::IsFirstStart = true;
    {
        // A player who has played the tutorial before.
        core::LocalStoreController store(folder);
        // The store is gone again before the application opens the same folder.
        store.SetTutorialPlayed(true);
    }
    app::Settings settings;
    settings.SetServer(restUrl);
    _app = std::make_unique<app::Application>(_platform, _haptics, app::Application::Options{settings, folder});
    // Registered before Start, so that the first state changes are recorded too.
    _app->OnContainerBuilt([this](core::Container& c) {
        c.Resolve<backend::Logging>().SetObserver([this](const wire::LogMsg& msg) {
            if (msg.msg == "state-change")
                changes.push_back(msg.vars.at(2).v + "->" + msg.vars.at(3).v);
        });
    });
    _app->Start();
}

Client::~Client() = default;

core::Container* Client::Scene()
{
    return _app->Scenes().SceneContainer();
}

void Client::Pass(double seconds)
{
    _platform.AdvanceClock(seconds);
    _app->Loop().RunFrame();
}

bool Client::RunUntil(const std::function<bool()>& done)
{
    // Real time, since the network answers in real time while the platform's clock is manual. The
    // short sleep between frames leaves it room to answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        _app->Loop().RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Client::RunUntil(core::GameState state)
{
    return RunUntil([&] { return State() == state; });
}

} // namespace quadlo::match::testing
