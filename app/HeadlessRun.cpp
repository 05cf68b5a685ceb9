/*
 * Runs the whole application on the headless platform and turns the way it ended into an exit
 * status. State changes are picked up from the log messages the application sends, while the
 * time-out, a stop signal and the driver are polled after each frame. The first of these to apply
 * ends the loop, and the checks after it decide which one counts.
 */
#include "app/HeadlessRun.h"

#include "backend/Logging.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "engine/MainLoop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"

#include <atomic>
#include <csignal>
#include <ostream>
#include <string>

namespace quadlo::app {
namespace {

// At namespace scope because a signal handler can carry no context of its own.
std::atomic<bool> stopSignalled{false};

extern "C" void OnStopSignal(int)
{
    stopSignalled = true;
}

// The result points into msg, so it must not be kept after the observer returns.
const std::string* Field(const wire::LogMsg& msg, const char* key)
{
    for (const auto& var : msg.vars)
        if (var.k == key)
            return &var.v;
    return nullptr;
}

} // namespace

int HeadlessRun::Run(std::ostream& out, std::ostream& err)
{
    // The store goes out of scope before the Application is built on the same folder.
    if (_run.skipTutorial) {
        core::LocalStoreController store(_app.dataFolder);
        store.SetTutorialPlayed(true);
    }

    platform::HeadlessPlatform::Options platformOptions;
    if (_run.manualClockStep > 0) {
        platformOptions.clock = platform::HeadlessPlatform::Clock::Manual;
        platformOptions.manualStep = _run.manualClockStep;
    } else {
        platformOptions.clock = platform::HeadlessPlatform::Clock::Real;
    }
    platform::HeadlessPlatform platform(platformOptions);
    platform::RecordingHapticDevice haptics;
    Application app(platform, haptics, _app);

    bool reached = false;
    const std::string wanted = _run.until ? std::string(core::Name(*_run.until)) : std::string();
    app.OnContainerBuilt([&](core::Container& container) {
        container.Resolve<backend::Logging>().SetObserver([&](const wire::LogMsg& msg) {
            if (msg.msg != "state-change")
                return;
            const std::string* from = Field(msg, "old");
            const std::string* to = Field(msg, "new");
            out << "state: " << (from ? *from : "?") << " -> " << (to ? *to : "?") << std::endl;
            if (to && *to == wanted)
                reached = true;
        });
    });

    // Clears what an earlier Run in this process may have left, which would end this one after its
    // first frame.
    stopSignalled = false;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    if (_run.driver)
        _run.driver->Attach(app, platform);
    app.Start();
    engine::MainLoop& loop = app.Loop();
    bool timedOut = false;
    std::optional<int> driverStatus;
    loop.Run([&] {
        if (_run.driver)
            driverStatus = _run.driver->AfterFrame();
        if (_run.timeoutSeconds > 0 && loop.GetTime().RealTimeSinceStart() >= _run.timeoutSeconds)
            timedOut = true;
        // driverStatus is tested for holding a value, so a driver status of 0 ends the run too.
        return reached || timedOut || stopSignalled || driverStatus;
    });

    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The driver's status wins even if the time-out fell in the same frame.
    if (driverStatus)
        return *driverStatus;
    if (_run.driver && !reached) {
        if (stopSignalled)
            return 130;
        err << "quadlo: not done within " << _run.timeoutSeconds << " seconds\n";
        return 1;
    }
    // Without a wanted state, a 5-second time-out gives 0 and a signal gives 130.
    if (reached || !_run.until)
        return stopSignalled && !reached ? 130 : 0;
    if (timedOut) {
        err << "quadlo: state " << wanted << " not reached within " << _run.timeoutSeconds << " seconds\n";
        return 1;
    }
    err << "quadlo: stopped before state " << wanted << " was reached\n";
    return 130;
}

} // namespace quadlo::app
