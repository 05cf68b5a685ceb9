#pragma once

#include "app/Application.h"
#include "core/AppStates.h"

#include <iosfwd>
#include <optional>

namespace quadlo::platform {
class IInputInjector;
}

namespace quadlo::app {

// Plays the game from outside, between frames, as a person at the device would (bots, test
// drivers), headless or in the window. Main thread only.
class IHeadlessDriver {
public:
    virtual ~IHeadlessDriver() = default;
    // Once, before the application starts; both outlive the driver's use of them.
    virtual void Attach(Application& app, platform::IInputInjector& platform) = 0;
    // After every frame; a value ends the run with that exit status.
    virtual std::optional<int> AfterFrame() = 0;
};

// The game on the headless platform: prints one line per state change
// ("state: Splash -> Loading") and ends when the wanted state is entered, on time-out, or on
// SIGINT/SIGTERM.
class HeadlessRun {
public:
    struct Options {
        bool skipTutorial = false;
        std::optional<core::GameState> until;
        double timeoutSeconds = 0; // 0: none
        // Above 0: a manual clock that moves this much per frame without waiting (tests);
        // otherwise the machine's clock at the target frame rate.
        double manualClockStep = 0;
        // Not owned; when set, its status ends the run and a time-out fails it.
        IHeadlessDriver* driver = nullptr;
    };

    HeadlessRun(Application::Options app, Options run) : _app(std::move(app)), _run(run) {}

    // Exit status: 0 when the wanted state was entered (or, without one, at the time-out),
    // 1 when the wanted state was not entered in time, 130 when stopped by a signal first;
    // with a driver, the driver's status, or 1 when it was not done in time.
    int Run(std::ostream& out, std::ostream& err);

private:
    Application::Options _app;
    Options _run;
};

} // namespace quadlo::app
